#include "gui/BarChart.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace velquin::gui {

namespace {

constexpr int kGap = 4;
constexpr int kMostTicks = 5;
const QColor kAxis(0x80, 0x80, 0x80);
const QColor kGrid(0xe4, 0xe4, 0xe4);

}  // namespace

BarChart::BarChart(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

BarChart::~BarChart() = default;

void BarChart::setSeries(std::vector<Series> series) {
    m_series = std::move(series);
    measure();
}

void BarChart::setBars(std::vector<Bar> bars) {
    m_bars = std::move(bars);
    measure();
}

void BarChart::measure() {
    m_largest = 0;
    for (int bar = 0; bar < static_cast<int>(m_bars.size()); ++bar)
        for (int series = 0; series < static_cast<int>(m_series.size()); ++series)
            m_largest = std::max(m_largest, value(bar, series));
    update();
}

std::int64_t BarChart::roundStep(std::int64_t largest, int ticks) {
    if (largest <= 0 || ticks <= 0) return 1;
    const std::int64_t least = (largest + ticks - 1) / ticks;
    for (std::int64_t power = 1;; power *= 10) {
        for (const std::int64_t factor : {1, 2, 5})
            if (factor * power >= least) return factor * power;
    }
}

std::int64_t BarChart::value(int bar, int series) const {
    const auto& values = m_bars[static_cast<std::size_t>(bar)].values;
    return static_cast<std::size_t>(series) < values.size()
               ? std::max<std::int64_t>(0, values[static_cast<std::size_t>(series)])
               : 0;
}

int BarChart::maxTicks() const {
    const int line = fontMetrics().height() + kGap;
    const int plotHeight = height() - 2 * (fontMetrics().height() + kGap);
    return std::clamp(plotHeight / std::max(1, line), 1, kMostTicks);
}

std::int64_t BarChart::axisStep() const {
    return roundStep(m_largest, maxTicks());
}

std::int64_t BarChart::axisTop() const {
    const std::int64_t step = axisStep();
    return std::max(step, (m_largest + step - 1) / step * step);
}

QRect BarChart::plotArea() const {
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height() + kGap;
    const int left = metrics.horizontalAdvance(QString::number(axisTop())) + 2 * kGap;
    return QRect(left, line, std::max(1, width() - left - kGap), std::max(1, height() - 2 * line));
}

int BarChart::placeLeft(int bar) const {
    const QRect plot = plotArea();
    const auto count = static_cast<std::int64_t>(std::max<std::size_t>(1, m_bars.size()));
    return plot.left() + static_cast<int>(static_cast<std::int64_t>(bar) * plot.width() / count);
}

QRect BarChart::barRect(int bar, int series) const {
    if (bar < 0 || bar >= static_cast<int>(m_bars.size()) || series < 0 || series >= static_cast<int>(m_series.size()))
        return {};
    const QRect plot = plotArea();
    const int left = placeLeft(bar);
    const int room = placeLeft(bar + 1) - left;
    const int pad = room / 6;
    const int width = std::max(1, (room - 2 * pad) / static_cast<int>(m_series.size()));
    const auto height = static_cast<int>(
        std::llround(static_cast<double>(value(bar, series)) * plot.height() / static_cast<double>(axisTop())));
    if (height == 0) return {};
    const int base = plot.top() + plot.height();
    return QRect(left + pad + series * width, base - height, width, height);
}

int BarChart::barAt(QPoint point) const {
    const QRect plot = plotArea();
    const QRect area(plot.left(), plot.top(), plot.width(), height() - plot.top());
    if (m_bars.empty() || !area.contains(point)) return -1;
    for (int bar = 0; bar < static_cast<int>(m_bars.size()); ++bar)
        if (point.x() < placeLeft(bar + 1)) return bar;
    return static_cast<int>(m_bars.size()) - 1;
}

QString BarChart::tipAt(QPoint point) const {
    const int bar = barAt(point);
    if (bar < 0) return {};
    QString tip = m_bars[static_cast<std::size_t>(bar)].tip;
    for (int series = 0; series < static_cast<int>(m_series.size()); ++series)
        tip += QStringLiteral("\n%1：%2").arg(m_series[static_cast<std::size_t>(series)].name).arg(value(bar, series));
    return tip;
}

void BarChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QFontMetrics metrics = fontMetrics();
    const QRect plot = plotArea();
    const int base = plot.top() + plot.height();
    const std::int64_t top = axisTop();
    const std::int64_t step = axisStep();

    // Grid lines sit where a bar of the tick's value ends, so a bar and its figure meet.
    painter.setPen(palette().text().color());
    for (std::int64_t tick = 0; tick <= top; tick += step) {
        const auto y =
            base - static_cast<int>(std::llround(static_cast<double>(tick) * plot.height() / static_cast<double>(top)));
        if (tick > 0) painter.fillRect(QRect(plot.left(), y, plot.width(), 1), kGrid);
        const QRect label(0, y - metrics.height() / 2, plot.left() - kGap, metrics.height());
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QString::number(tick));
    }

    for (int bar = 0; bar < static_cast<int>(m_bars.size()); ++bar)
        for (int series = 0; series < static_cast<int>(m_series.size()); ++series)
            if (const QRect r = barRect(bar, series); !r.isEmpty())
                painter.fillRect(r, m_series[static_cast<std::size_t>(series)].color);
    painter.fillRect(QRect(plot.left(), base, plot.width(), 1), kAxis);
    painter.fillRect(QRect(plot.left() - 1, plot.top(), 1, plot.height() + 1), kAxis);

    // Captions as far apart as the widest needs, so none overlaps the next.
    int widest = 1;
    for (const Bar& bar : m_bars) widest = std::max(widest, metrics.horizontalAdvance(bar.caption));
    const double place =
        static_cast<double>(plot.width()) / static_cast<double>(std::max<std::size_t>(1, m_bars.size()));
    const int every = std::max(1, static_cast<int>(std::ceil((widest + kGap) / place)));
    for (int bar = 0; bar < static_cast<int>(m_bars.size()); bar += every) {
        const int centre = (placeLeft(bar) + placeLeft(bar + 1)) / 2;
        const int captionWidth = metrics.horizontalAdvance(m_bars[static_cast<std::size_t>(bar)].caption);
        const int left = std::clamp(centre - captionWidth / 2, 0, std::max(0, width() - captionWidth));
        painter.drawText(QRect(left, base + 2, captionWidth, metrics.height()), Qt::AlignCenter,
                         m_bars[static_cast<std::size_t>(bar)].caption);
    }

    // The legend, right-aligned above the plot.
    int x = width() - kGap;
    for (auto it = m_series.rbegin(); it != m_series.rend(); ++it) {
        const int textWidth = metrics.horizontalAdvance(it->name);
        x -= textWidth;
        painter.drawText(QRect(x, 0, textWidth, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, it->name);
        const int box = metrics.height() / 2;
        x -= box + 3;
        painter.fillRect(QRect(x, (metrics.height() - box) / 2, box, box), it->color);
        x -= 2 * kGap;
    }
}

void BarChart::mouseMoveEvent(QMouseEvent* event) {
    const QString tip = tipAt(event->position().toPoint());
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), tip, this);
    QWidget::mouseMoveEvent(event);
}

void BarChart::leaveEvent(QEvent* event) {
    QToolTip::hideText();
    QWidget::leaveEvent(event);
}

}  // namespace velquin::gui
