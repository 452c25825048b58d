#pragma once
#include <functional>

class QWidget;

namespace velquin::gui {

// Escape anywhere inside scope (the scope itself or a control in it) runs action. For a window whose
// only action is closing, the action is its close, as a dialog's Escape is.
void onEscape(QWidget* scope, std::function<void()> action);
void closeOnEscape(QWidget* window);

}  // namespace velquin::gui
