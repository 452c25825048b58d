// The client's bar chart drawn into an image at device pixel ratio 1 and 2: each bar's pixels stand
// where its value puts them; a real mouse move over a bar shows its exact figures.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QToolTip>
#include <cmath>
#include <vector>

#include "gui/BarChart.h"

namespace {

using velquin::gui::BarChart;

const QColor kTaken(0x3d, 0x7e, 0xc6);
const QColor kCodes(0x4c, 0xa8, 0x4c);

// Four bars of two series in a fixed 300 by 160 widget. Bar 2 is all zero, for the case with
// nothing to draw, and 23 is the largest value the axis has to reach.
void fill(BarChart& chart) {
    chart.setSeries({{QStringLiteral("取号"), kTaken}, {QStringLiteral("收码"), kCodes}});
    chart.setBars({{QStringLiteral("9"), QStringLiteral("9时"), {4, 1}},
                   {QStringLiteral("10"), QStringLiteral("10时"), {17, 9}},
                   {QStringLiteral("11"), QStringLiteral("11时"), {0, 0}},
                   {QStringLiteral("12"), QStringLiteral("12时"), {23, 20}}});
    chart.setGeometry(0, 0, 300, 160);
}

// The run of colour through a device pixel in one column or one row: [first, last + 1).
std::pair<int, int> run(const QImage& image, QPoint through, QColor colour, bool vertical) {
    // Walks along one line of device pixels; rgb() leaves alpha out of the comparison.
    const auto at = [&](int i) {
        return image.pixelColor(vertical ? through.x() : i, vertical ? i : through.y()).rgb() == colour.rgb();
    };
    int first = vertical ? through.y() : through.x();
    int last = first;
    // The starting pixel has another colour, so the run is empty and the caller's comparison of
    // the bar's foot fails.
    if (!at(first)) return {0, 0};
    const int end = vertical ? image.height() : image.width();
    while (first > 0 && at(first - 1)) --first;
    while (last + 1 < end && at(last + 1)) ++last;
    // The end is one past the last matching pixel, so last minus first is the length.
    return {first, last + 1};
}

}  // namespace

TEST(BarChart, AxisStepsAreRound) {
    struct Case {
        std::int64_t largest;
        int ticks;
        std::int64_t step;
    };
    // The step is the smallest of 1, 2, 5 times a power of ten that is not below largest / ticks:
    // 12 / 4 = 3 gives 5, 99 / 5 = 19.8 gives 20, 101 / 5 = 20.2 gives 50. Zero still gives 1.
    for (const Case& c : std::vector<Case>{
             {0, 5, 1}, {1, 5, 1}, {7, 5, 2}, {12, 4, 5}, {99, 5, 20}, {101, 5, 50}, {1234, 5, 500}, {9, 1, 10}}) {
        SCOPED_TRACE(c.largest);
        EXPECT_EQ(BarChart::roundStep(c.largest, c.ticks), c.step);
    }
}

TEST(BarChart, BarsStandWhereTheirValuesPutThemAtRatioOneAndTwo) {
    BarChart chart;
    fill(chart);
    const std::int64_t top = chart.axisTop();
    EXPECT_GE(top, 23);
    EXPECT_EQ(top % chart.axisStep(), 0);
    const QRect plot = chart.plotArea();
    // One past the plot's last row, unlike QRect::bottom(), to match the open end that run
    // returns.
    const int base = plot.top() + plot.height();
    for (const int ratio : {1, 2}) {
        SCOPED_TRACE(ratio);
        // The widget paints in logical units while pixelColor counts device pixels, so the
        // rectangles below are multiplied by the ratio.
        QImage image(chart.size() * ratio, QImage::Format_ARGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        chart.render(&image);
        int previousRight = 0;
        for (int bar = 0; bar < 4; ++bar) {
            for (int series = 0; series < 2; ++series) {
                SCOPED_TRACE(bar * 10 + series);
                const QColor colour = series == 0 ? kTaken : kCodes;
                const std::int64_t value =
                    chart.bars()[static_cast<std::size_t>(bar)].values[static_cast<std::size_t>(series)];
                const QRect r = chart.barRect(bar, series);
                if (value == 0) {
                    EXPECT_TRUE(r.isEmpty());
                    continue;
                }
                const QPoint centre = r.center() * ratio;
                const auto [top0, bottom] = run(image, centre, colour, true);
                EXPECT_EQ(bottom, base * ratio);
                const double expected = static_cast<double>(value) * plot.height() / static_cast<double>(top) * ratio;
                // Rounding may cost one logical pixel, which is as many device pixels as the
                // ratio.
                EXPECT_LE(std::abs((bottom - top0) - expected), ratio) << bottom - top0 << " for " << expected;
                const auto [left, right] = run(image, centre, colour, false);
                EXPECT_EQ(left, r.left() * ratio);
                // QRect::right() is the last column inside, so one is added before scaling: right
                // 9 at ratio 2 ends at 20.
                EXPECT_EQ(right, (r.right() + 1) * ratio);
                EXPECT_GE(left, previousRight);  // side by side, in order, none over another
                previousRight = right;
            }
        }
    }
}

TEST(BarChart, HoverShowsTheExactFigures) {
    BarChart chart;
    fill(chart);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    QTest::mouseMove(&chart, chart.barRect(1, 1).center());
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 10000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("10时\n取号：17\n收码：9"));
    // An empty place still tells its figures.
    QTest::mouseMove(
        &chart, QPoint((chart.barRect(1, 1).right() + chart.barRect(3, 0).left()) / 2, chart.plotArea().center().y()));
    // The empty bars have no rectangle to aim at, so the mouse goes midway between bars 1 and 3.
    // The earlier tip may still be up, so the wait is for the new text, not for visibility.
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::text().startsWith(QStringLiteral("11时")); }, 10000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("11时\n取号：0\n收码：0"));
    QTest::mouseMove(&chart, QPoint(2, 2));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 10000));
}
