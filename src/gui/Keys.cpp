/*
 * Binds Escape to an action through a shortcut that the scope widget owns.
 */
#include "gui/Keys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace velquin::gui {

void onEscape(QWidget* scope, std::function<void()> action) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), scope);
    // The default context would take Escape in the whole window, outside scope too.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, scope, std::move(action));
}

void closeOnEscape(QWidget* window) {
    onEscape(window, [window] { window->close(); });
}

}  // namespace velquin::gui
