#pragma once
#include <array>

class QToolButton;
class QWidget;

namespace velquin::mainwindow {

enum class ToolbarButton {
    receive,
    send,
    projectList,
    docking,
    publicDocking,
    security,
    statistics,
    recharge,
    support,
    developer,
};
inline constexpr int kToolbarButtonCount = 10;

using ToolbarButtons = std::array<QToolButton*, kToolbarButtonCount>;

// The row of picture buttons along the top of parent, left to right in ToolbarButton order.
ToolbarButtons createToolbar(QWidget* parent);

inline QToolButton* button(const ToolbarButtons& buttons, ToolbarButton which) {
    return buttons[static_cast<std::size_t>(which)];
}

}  // namespace velquin::mainwindow
