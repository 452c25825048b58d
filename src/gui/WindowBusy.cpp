#include "gui/WindowBusy.h"

#include <QVariant>
#include <algorithm>

namespace velquin::gui {

namespace {

constexpr const char* kHolders = "velquinBusyHolders";

void setHolders(QWidget* window, int count) {
    window->setProperty(kHolders, count);
}

}  // namespace

int WindowBusy::holders(const QWidget* window) {
    return window ? window->property(kHolders).toInt() : 0;
}

void WindowBusy::hold(QWidget* window) {
    if (m_held || !window) return;
    m_window = window;
    m_held = true;
    setHolders(window, holders(window) + 1);
    window->setEnabled(false);
}

void WindowBusy::release() {
    if (!m_held) return;
    m_held = false;
    QWidget* window = m_window.data();
    m_window.clear();
    if (!window) return;
    const int left = std::max(0, holders(window) - 1);
    setHolders(window, left);
    if (left == 0) window->setEnabled(true);
}

}  // namespace velquin::gui
