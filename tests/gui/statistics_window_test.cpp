// The statistics window on a source with known figures: what it shows, what it asks the source for,
// the table's sorting and CSV file, and clearing after the question.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <string>
#include <tuple>
#include <vector>

#include "core/HistoryStatistics.h"
#include "gui/BarChart.h"
#include "gui/Messages.h"
#include "stats/StatisticsWindow.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

namespace {

using namespace velquin;
using history::Period;

// Passing std::nullopt for the median or p90 stands for a row with no measured time, which the
// window shows as "-".
history::Figures figures(std::int64_t taken, std::int64_t codes, std::int64_t released, std::optional<int> median,
                         std::optional<int> p90) {
    return {taken, codes, released, median, p90};
}

QStringList list(std::initializer_list<const char*> utf8) {
    QStringList out;
    for (const char* text : utf8) out << QString::fromUtf8(text);
    return out;
}

// Stands in for the recorded history: it logs each query with its arguments and returns the same
// totals whatever the period or project, so the tests judge the choice of query by the log and the
// formatting by fixed numbers.
class KnownSource final : public history::StatisticsSource {
public:
    std::vector<history::ProjectChoice> projects() override { return m_projects; }
    history::Statistics statistics(Period period, const std::string& projectId, const LocalDateTime& now) override {
        calls.emplace_back(period, projectId, now);
        // Works on a copy, so the hourly rows in the stored answer survive a query for a longer
        // period, whose rows are replaced by two daily ones.
        history::Statistics s = answer;
        if (period != Period::Today) s.perTime = {{{2026, 3, 13, 0, 0, 0}, 30, 18}, {{2026, 3, 14, 0, 0, 0}, 10, 7}};
        return s;
    }
    void clear() override {
        ++cleared;
        // The projects go together with the figures, so a project box filled again after clearing
        // has just its entry for all projects left.
        m_projects.clear();
        answer = {};
    }

    std::vector<std::tuple<Period, std::string, LocalDateTime>> calls;
    int cleared = 0;
    // The parts agree with the totals: operators give 20+12+8 = 40 taken and 15+4+6 = 25 codes,
    // regions 25+15 and 20+5, hours 12+28 and 5+20, and the waiting times 6+11+8 = 25 codes. Keep
    // this when changing a number, and adjust the expected texts in the tests.
    history::Statistics answer{
        figures(40, 25, 9, 45, 125),
        {{"移动", figures(20, 15, 3, 40, 100)}, {"联通", figures(12, 4, 5, 80, 200)}, {"", figures(8, 6, 1, 30, 50)}},
        {{"广东", figures(25, 20, 2, 42, 110)}, {"北京", figures(15, 5, 7, std::nullopt, std::nullopt)}},
        {{{2026, 3, 14, 8, 0, 0}, 12, 5}, {{2026, 3, 14, 9, 0, 0}, 28, 20}},
        {{0, 30, 6}, {30, 60, 11}, {60, 120, 8}},
    };

private:
    std::vector<history::ProjectChoice> m_projects{{"101", "微信"}, {"205", "抖音"}};
};

class StatisticsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads the member at the time of each question, so a test can change the reply
        // between two clicks by setting it.
        gui::Messages::setAnswerer([this](const gui::ShownMessage&) { return answer; });
        // The list of shown messages outlives a single test; without clearing it, the size checks
        // would count messages of earlier tests.
        gui::Messages::shown().clear();
    }
    // The answerer holds this fixture's pointer, so it has to be replaced before the fixture is
    // destroyed.
    void TearDown() override { gui::Messages::setAnswerer({}); }

    template <typename T>
    T* control(const char16_t* name) {
        auto* found = window->findChild<T*>(QString::fromUtf16(name));
        // ASSERT_NE can't be used in a function that returns a value, so a missing name is
        // reported here and null is returned.
        EXPECT_NE(found, nullptr) << QString::fromUtf16(name).toStdString();
        return found;
    }
    QString figure(const char16_t* name) { return control<QLabel>(name)->text(); }
    // Reads through the view's own model, so the cells come in the order shown, after sorting, and
    // not in the order of the source.
    QStringList column(int c) {
        auto* view = control<QTableView>(u"表格_本机统计_筛选");
        QStringList cells;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            cells << view->model()->index(row, c).data().toString();
        return cells;
    }
    QStringList tips(const char16_t* chart) {
        QStringList out;
        for (const auto& bar : control<gui::BarChart>(chart)->bars()) out << bar.caption + u'|' + bar.tip;
        return out;
    }
    // Waits until the window is really on screen, since the simulated clicks depend on its
    // laid-out geometry. The ASSERT leaves only this function, not the test that called it.
    void open() {
        window = std::make_unique<stats::StatisticsWindow>(source, clock);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    KnownSource source;
    test::FakeClock clock{{2026, 3, 14, 9, 30, 0}};
    // Declared after the source and the clock it is built on, so it is destroyed before them.
    std::unique_ptr<stats::StatisticsWindow> window;
    bool answer = true;
};

TEST_F(StatisticsWindowTest, ShowsTodayOfEveryProjectFormatted) {
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("本机统计"));
    // Filling the two boxes while opening must not count as a change of selection: one query, not
    // several.
    ASSERT_EQ(source.calls.size(), 1u);
    EXPECT_EQ(source.calls[0], std::make_tuple(Period::Today, std::string(), LocalDateTime{2026, 3, 14, 9, 30, 0}));
    EXPECT_EQ(figure(u"标签_本机统计_取号"), QStringLiteral("40"));
    EXPECT_EQ(figure(u"标签_本机统计_收码"), QStringLiteral("25"));
    // 25 codes of 40 numbers taken are 62.5%.
    EXPECT_EQ(figure(u"标签_本机统计_成功率"), QStringLiteral("62.5%"));
    EXPECT_EQ(figure(u"标签_本机统计_中位时间"), QStringLiteral("45秒"));
    // 125 seconds are 2 × 60 + 5; below a minute, as with 45, only seconds are shown.
    EXPECT_EQ(figure(u"标签_本机统计_九十分位时间"), QStringLiteral("2分5秒"));
    EXPECT_EQ(figure(u"标签_本机统计_未收码释放"), QStringLiteral("9"));

    auto* projects = control<QComboBox>(u"组合框_本机统计_项目");
    ASSERT_EQ(projects->count(), 3);
    EXPECT_EQ(projects->itemText(0), QStringLiteral("全部项目"));
    EXPECT_EQ(projects->itemText(1), QStringLiteral("微信（101）"));
    EXPECT_EQ(projects->itemText(2), QStringLiteral("抖音（205）"));
    auto* periods = control<QComboBox>(u"组合框_本机统计_时间段");
    EXPECT_EQ(periods->count(), 4);
    EXPECT_EQ(periods->currentText(), QStringLiteral("今天"));

    EXPECT_EQ(column(0), (list({"运营商", "运营商", "运营商", "地区", "地区"})));
    // The operator with an empty name in the source is shown as "不限".
    EXPECT_EQ(column(1), (list({"移动", "联通", "不限", "广东", "北京"})));
    // Codes divided by numbers taken, to one decimal: 15/20, 4/12, 6/8, 20/25 and 5/15.
    EXPECT_EQ(column(4), (list({"75.0%", "33.3%", "75.0%", "80.0%", "33.3%"})));
    EXPECT_EQ(column(5), (list({"40秒", "1分20秒", "30秒", "42秒", "-"})));
    EXPECT_EQ(column(7), (list({"3", "5", "1", "2", "7"})));

    EXPECT_EQ(figure(u"标签_本机统计_时段图"), QStringLiteral("今天每小时取号与收码"));
    EXPECT_EQ(tips(u"图表_本机统计_时段"), (list({"8|8时", "9|9时"})));
    // Each bar group holds the numbers taken first, then the codes. The extra parentheses keep the
    // macro from splitting the braces at the comma.
    EXPECT_EQ(control<gui::BarChart>(u"图表_本机统计_时段")->bars()[1].values, (std::vector<std::int64_t>{28, 20}));
    // The caption carries only the lower bound of the range, the tip both bounds, with 60 seconds
    // written as one minute.
    EXPECT_EQ(tips(u"图表_本机统计_收码时间"), (list({"0秒|0秒-30秒", "30秒|30秒-1分", "1分|1分-2分"})));
    EXPECT_EQ(control<gui::BarChart>(u"图表_本机统计_收码时间")->bars()[1].values, (std::vector<std::int64_t>{11}));
}

TEST_F(StatisticsWindowTest, PeriodAndProjectAskTheSourceAgain) {
    open();
    control<QComboBox>(u"组合框_本机统计_时间段")->setCurrentIndex(2);
    control<QComboBox>(u"组合框_本机统计_项目")->setCurrentIndex(2);
    clock.advance(std::chrono::hours(1));
    control<QComboBox>(u"组合框_本机统计_时间段")->setCurrentIndex(3);
    control<QComboBox>(u"组合框_本机统计_时间段")->setCurrentIndex(1);
    const LocalDateTime at{2026, 3, 14, 9, 30, 0};
    const LocalDateTime later{2026, 3, 14, 10, 30, 0};
    using Call = std::tuple<Period, std::string, LocalDateTime>;
    // One query per change, each keeping the other box's choice. The time is read from the clock
    // for each query, so those after the advance carry 10:30.
    EXPECT_EQ(source.calls, (std::vector<Call>{{Period::Today, "", at},
                                               {Period::ThirtyDays, "", at},
                                               {Period::ThirtyDays, "205", at},
                                               {Period::All, "205", later},
                                               {Period::SevenDays, "205", later}}));
    EXPECT_EQ(figure(u"标签_本机统计_时段图"), QStringLiteral("每天取号与收码"));
    EXPECT_EQ(tips(u"图表_本机统计_时段"), (list({"3-13|2026-03-13", "3-14|2026-03-14"})));
}

TEST_F(StatisticsWindowTest, TitlesSortTheTableByValue) {
    open();
    auto* view = control<QTableView>(u"表格_本机统计_筛选");
    // Clicks the middle of the title, away from the section borders, where a press would start
    // resizing the column.
    const auto clickTitle = [view](int c) {
        QHeaderView* header = view->horizontalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2));
    };
    struct Case {
        int column;
        QStringList filters;  // ascending, then descending
        QStringList reversed;
    };
    // Numbers taken sort as 8, 12, 15, 20, 25; compared as text, "8" would come last.
    const std::vector<Case> cases{
        {2, list({"不限", "联通", "北京", "移动", "广东"}), list({"广东", "移动", "北京", "联通", "不限"})},
        // Equal rates keep the order the source gave.
        {4, list({"联通", "北京", "移动", "不限", "广东"}), list({"广东", "移动", "不限", "联通", "北京"})},
        // No time sorts lowest.
        {5, list({"北京", "不限", "移动", "广东", "联通"}), list({"联通", "广东", "移动", "不限", "北京"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        clickTitle(c.column);
        // Whether the first click sorts up or down is left open; the indicator tells which of the
        // two results is the ascending one.
        const Qt::SortOrder first = view->horizontalHeader()->sortIndicatorOrder();
        const QStringList once = column(1);
        clickTitle(c.column);
        const QStringList twice = column(1);
        EXPECT_EQ(first == Qt::AscendingOrder ? once : twice, c.filters);
        EXPECT_EQ(first == Qt::AscendingOrder ? twice : once, c.reversed);
    }
    // A new answer keeps the sort.
    control<QComboBox>(u"组合框_本机统计_时间段")->setCurrentIndex(1);
    EXPECT_EQ(column(1).size(), 5);
    // The sort left over is by median time, so the first row is the missing time when ascending
    // and the longest, 80 seconds, when descending.
    EXPECT_EQ(column(5).first(), view->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder
                                     ? QStringLiteral("-")
                                     : QStringLiteral("1分20秒"));
}

TEST_F(StatisticsWindowTest, ExportsTheTableAsShownInUtf8WithAMark) {
    open();
    test::TempDir dir;
    const QString path = QString::fromStdString((dir.path() / "table.csv").string());
    QString suggested;
    // Takes the place of the save dialog, so the test runs without a user, and keeps the offered
    // name for the check below.
    window->setSavePathChooser([&](QWidget*, const QString& offered) {
        suggested = offered;
        return path;
    });
    // Sorted by codes received, most first.
    QHeaderView* header = control<QTableView>(u"表格_本机统计_筛选")->horizontalHeader();
    header->setSortIndicator(3, Qt::DescendingOrder);
    QTest::mouseClick(control<QPushButton>(u"按钮_本机统计_导出"), Qt::LeftButton);
    EXPECT_TRUE(suggested.endsWith(QStringLiteral("本机统计-2026-03-14.csv"))) << suggested.toStdString();
    // Rows follow the sort on screen, by codes 20, 15, 6, 5, 4, and carry the formatted texts: a
    // p90 of 110 seconds becomes "1分50秒". The file starts with the UTF-8 byte order mark and its
    // lines end in CRLF.
    EXPECT_EQ(test::readFile(dir.path() / "table.csv"),
              "\xEF\xBB\xBF"
              "类别,筛选,取号,收码,成功率,中位时间,90%时间,未收码释放\r\n"
              "地区,广东,25,20,80.0%,42秒,1分50秒,2\r\n"
              "运营商,移动,20,15,75.0%,40秒,1分40秒,3\r\n"
              "运营商,不限,8,6,75.0%,30秒,50秒,1\r\n"
              "地区,北京,15,5,33.3%,-,-,7\r\n"
              "运营商,联通,12,4,33.3%,1分20秒,3分20秒,5\r\n");
    ASSERT_EQ(gui::Messages::shown().size(), 1u);
    EXPECT_TRUE(gui::Messages::shown()[0].text.startsWith(QStringLiteral("已导出到 ")));

    // Cancelled: nothing written, nothing said.
    window->setSavePathChooser([](QWidget*, const QString&) { return QString(); });
    QTest::mouseClick(control<QPushButton>(u"按钮_本机统计_导出"), Qt::LeftButton);
    // Still the one message from the first export.
    EXPECT_EQ(gui::Messages::shown().size(), 1u);
}

TEST_F(StatisticsWindowTest, ClearAsksFirstThenShowsEmptyFigures) {
    open();
    // First the refusal: the question appears, but the source and the figures stay untouched.
    answer = false;
    QTest::mouseClick(control<QPushButton>(u"按钮_本机统计_清空"), Qt::LeftButton);
    ASSERT_EQ(gui::Messages::shown().size(), 1u);
    EXPECT_TRUE(gui::Messages::shown()[0].question);
    EXPECT_EQ(gui::Messages::shown()[0].text, QStringLiteral("确定清空本机的全部取号记录吗？"));
    EXPECT_EQ(source.cleared, 0);
    EXPECT_EQ(figure(u"标签_本机统计_取号"), QStringLiteral("40"));

    // Selects a project before clearing, to show that the choice falls back to all projects once
    // its entry is gone; the last query then carries an empty id.
    control<QComboBox>(u"组合框_本机统计_项目")->setCurrentIndex(1);
    answer = true;
    QTest::mouseClick(control<QPushButton>(u"按钮_本机统计_清空"), Qt::LeftButton);
    EXPECT_EQ(source.cleared, 1);
    EXPECT_EQ(std::get<1>(source.calls.back()), "");
    EXPECT_EQ(control<QComboBox>(u"组合框_本机统计_项目")->count(), 1);
    EXPECT_EQ(figure(u"标签_本机统计_取号"), QStringLiteral("0"));
    // With nothing taken the rate is shown as zero, while the median has no value and becomes "-".
    EXPECT_EQ(figure(u"标签_本机统计_成功率"), QStringLiteral("0.0%"));
    EXPECT_EQ(figure(u"标签_本机统计_中位时间"), QStringLiteral("-"));
    EXPECT_TRUE(column(0).isEmpty());
    EXPECT_TRUE(control<gui::BarChart>(u"图表_本机统计_时段")->bars().empty());
}

TEST_F(StatisticsWindowTest, EscapeCloses) {
    open();
    // The key goes to a box inside the window, not to the window itself, so Escape has to work
    // while a control has the focus.
    QTest::keyClick(control<QComboBox>(u"组合框_本机统计_时间段"), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
