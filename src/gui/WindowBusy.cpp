#include "gui/WindowBusy.h"

#include <QVariant>
#include <algorithm>

namespace velquin::gui {

namespace {

constexpr const char* kHolders = "velquinBusyHolders";
// The control that had the focus when the first hold disabled the window.
constexpr const char* kFocus = "velquinBusyFocus";

void setHolders(QWidget* window, int count) {
    window->setProperty(kHolders, count);
}

}  // namespace

int WindowBusy::holders(const QWidget* window) {
    return window ? window->property(kHolders).toInt() : 0;
}

WindowBusy::WindowBusy(QWidget* window) : m_window(window) {
    if (!window) return;
    if (holders(window) == 0)
        window->setProperty(kFocus, QVariant::fromValue(QPointer<QWidget>(window->focusWidget())));
    setHolders(window, holders(window) + 1);
    window->setEnabled(false);
}

WindowBusy::~WindowBusy() {
    QWidget* window = m_window.data();
    if (!window) return;
    const int left = std::max(0, holders(window) - 1);
    setHolders(window, left);
    if (left > 0) return;
    window->setEnabled(true);
    // Disabling took the focus away; give it back (a focused toolbar button marks the current page).
    const auto focus = window->property(kFocus).value<QPointer<QWidget>>();
    if (focus && !window->focusWidget()) focus->setFocus(Qt::OtherFocusReason);
}

}  // namespace velquin::gui
