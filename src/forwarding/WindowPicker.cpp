#include "forwarding/WindowPicker.h"

#include <QMouseEvent>
#include <QWindow>
#include <cmath>

#include "gui/PickerCursor.h"

namespace velquin::forwarding {

WindowPicker::WindowPicker(QWidget* parent) : QLabel(parent) {
    setCursor(gui::pickerCursor());
}

WindowPicker::~WindowPicker() = default;

void WindowPicker::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
    m_picking = true;
    setCursor(gui::pickerCrosshairCursor());
    clear();
    repaint();  // the emptied picture shows before the pointer leaves
    grabMouse(gui::pickerCrosshairCursor());
}

void WindowPicker::mouseMoveEvent(QMouseEvent* event) {
    if (!m_picking) return QLabel::mouseMoveEvent(event);
    const qreal ratio = window()->windowHandle() ? window()->windowHandle()->devicePixelRatio() : 1.0;
    const QPointF at = event->globalPosition() * ratio;
    emit movedTo(QPoint(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))));
}

void WindowPicker::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_picking) return QLabel::mouseReleaseEvent(event);
    releaseMouse();
    m_picking = false;
    setCursor(gui::pickerCursor());
    setPixmap(gui::pickerCrosshairPixmap());
}

}  // namespace velquin::forwarding
