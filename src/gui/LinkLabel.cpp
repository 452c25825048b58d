#include "gui/LinkLabel.h"

#include <QMouseEvent>

#include "desktop/Links.h"

namespace velquin::gui {

LinkLabel::LinkLabel(QWidget* parent) : LinkLabel({}, {}, parent) {}

LinkLabel::LinkLabel(const QString& text, QString url, QWidget* parent) : QLabel(text, parent), m_url(std::move(url)) {
    setCursor(Qt::PointingHandCursor);
}

LinkLabel::~LinkLabel() = default;

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The press does nothing, so a press that slides off the label opens nothing either.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !m_url.isEmpty()) {
        if (!desktop::Links::open(m_url)) emit notOpened(m_url);
    }
    QLabel::mouseReleaseEvent(event);
}

}  // namespace velquin::gui
