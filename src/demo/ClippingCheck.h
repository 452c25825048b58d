#pragma once
// What the headless tour checks on every window it photographs: a caption, button or box whose text is
// wider than the control (an empty number or time box is measured with a number or time in it), a list
// cell whose time or mobile number does not fit its column, or a control that reaches past its window's
// edge (a divider's dashes may; its caption may not).
#include <QStringList>

class QWidget;

namespace velquin::demo {

// One line per fault, naming the window, the control and the widths; empty when all is whole.
QStringList clippedControls(const QWidget* window);

}  // namespace velquin::demo
