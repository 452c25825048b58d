#pragma once
// The window picker (图片框_捕获鼠标): pressed, it turns the pointer into a crosshair and keeps the
// mouse for itself wherever the pointer goes; every move reports the pointer's place on the screen;
// released, it shows the crosshair as its picture.
#include <QLabel>
#include <QPoint>

namespace velquin::forwarding {

class WindowPicker final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowPicker)
public:
    explicit WindowPicker(QWidget* parent = nullptr);
    ~WindowPicker() override;

    bool picking() const { return m_picking; }

signals:
    // The pointer's place in screen (device) pixels, while picking.
    void movedTo(QPoint screenPoint);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_picking = false;
};

}  // namespace velquin::forwarding
