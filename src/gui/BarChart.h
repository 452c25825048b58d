#pragma once
// A small bar chart of the client's own: one or two series side by side per place, a value axis in
// round steps (1, 2 or 5 times a power of ten), captions where they fit, and the exact figures
// of the place under the mouse as a tooltip. Bars lie on whole logical pixels, so they stay sharp at
// any device pixel ratio.
#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace velquin::gui {

class BarChart final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BarChart)
public:
    struct Series {
        QString name;
        QColor color;
    };
    // One place on the axis: a bar per series, side by side.
    struct Bar {
        QString caption;                   // under the axis, where it fits
        QString tip;                       // the tooltip's first line
        std::vector<std::int64_t> values;  // one per series; missing ones count as 0
    };

    explicit BarChart(QWidget* parent = nullptr);
    ~BarChart() override;

    void setSeries(std::vector<Series> series);
    void setBars(std::vector<Bar> bars);
    const std::vector<Bar>& bars() const { return m_bars; }

    // The value at the top of the axis: the smallest multiple of the step at or above the largest value.
    std::int64_t axisTop() const;
    std::int64_t axisStep() const;
    // The plot area (bars and grid), in logical pixels.
    QRect plotArea() const;
    // Where a bar is drawn; empty for a zero value.
    QRect barRect(int bar, int series) const;
    // The tooltip shown over the point, empty outside the bars.
    QString tipAt(QPoint point) const;

    // The round step (1, 2, 5 x 10^n) that shows 0..largest in at most `ticks` steps.
    static std::int64_t roundStep(std::int64_t largest, int ticks);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int barAt(QPoint point) const;
    int placeLeft(int bar) const;
    int maxTicks() const;
    std::int64_t value(int bar, int series) const;
    void measure();

    std::vector<Series> m_series;
    std::vector<Bar> m_bars;
    // Kept from setSeries and setBars: every bar's geometry needs it, and a paint or a mouse move
    // asks for many.
    std::int64_t m_largest = 0;
};

}  // namespace velquin::gui
