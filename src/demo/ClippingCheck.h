#pragma once
// What the headless tour checks on every window it photographs: a caption, button or box whose text is
// wider than the control, or a control that reaches past its window's edge.
#include <QStringList>

class QWidget;

namespace velquin::demo {

// One line per fault, naming the window, the control and the widths; empty when all is whole.
QStringList clippedControls(const QWidget* window);

}  // namespace velquin::demo
