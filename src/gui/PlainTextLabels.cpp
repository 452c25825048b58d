/*
 * A filter on the application object sees events before their receivers do, and sets each label's
 * format as it is polished.
 */
#include "gui/PlainTextLabels.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

namespace velquin::gui {

PlainTextLabels::PlainTextLabels(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
}

PlainTextLabels::~PlainTextLabels() {
    // The application object may be gone before this one.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool PlainTextLabels::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish) {
        // This replaces a format set before the polish; one set later stays.
        if (auto* label = qobject_cast<QLabel*>(watched)) label->setTextFormat(Qt::PlainText);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velquin::gui
