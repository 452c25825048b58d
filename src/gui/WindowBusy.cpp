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

WindowBusy::WindowBusy(QWidget* window) : m_window(window) {
    if (!window) return;
    setHolders(window, holders(window) + 1);
    window->setEnabled(false);
}

WindowBusy::~WindowBusy() {
    QWidget* window = m_window.data();
    if (!window) return;
    const int left = std::max(0, holders(window) - 1);
    setHolders(window, left);
    if (left == 0) window->setEnabled(true);
}

}  // namespace velquin::gui
