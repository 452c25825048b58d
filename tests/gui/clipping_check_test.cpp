// The headless tour's check, on real widgets in the client's font: what it calls cut and what it lets be,
// and the windows only the tour opens.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "demo/ClippingCheck.h"
#include "demo/DemoStatistics.h"
#include "stats/StatisticsWindow.h"
#include "support/FakeClock.h"

namespace {

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

using Make = std::function<void(QWidget* window)>;

// The makers return closures that copy their arguments, because the case table is built before any
// window exists and each closure runs later against its own window. The widgets become children of
// that window, which deletes them.
Make label(const char* text, QRect at) {
    return [=](QWidget* window) {
        auto* l = new QLabel(q(text), window);
        l->setGeometry(at);
    };
}

// A caption padded with dashes, centred, as the receive tab's dividers are.
Make divider(const char* caption, QRect at) {
    // Forty dashes on each side keep the caption at the middle of the rectangle. At {-24, 100,
    // 460, 20} the middle is x = 206, inside a window 400 wide, although both ends stick out. At
    // {300, 100, 460, 20} it is x = 530, past the edge.
    return [=](QWidget* window) {
        const QString dashes(40, u'-');
        auto* l = new QLabel(dashes + q(caption) + dashes, window);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(at);
    };
}

// The box stays empty, so there is no text to measure: the object name alone separates a box that
// must hold 11 digits or a time stamp from one like "编辑框3", which passes even at 10 pixels.
Make edit(const char* name, int width) {
    return [=](QWidget* window) {
        auto* e = new QLineEdit(window);
        e->setObjectName(q(name));
        e->setGeometry(10, 10, width, 20);
    };
}

Make checkBox(const char* text, int width) {
    return [=](QWidget* window) { (new QCheckBox(q(text), window))->setGeometry(10, 10, width, 16); };
}

// The cell goes into the middle column because the stretching last one would not keep the width a
// case asks for. The view does not own its model, so the model is given the view as parent.
Make list(const char* cell, int columnWidth) {
    return [=](QWidget* window) {
        auto* view = new QTreeView(window);
        auto* model = new QStandardItemModel(1, 3, view);  // the last column stretches
        model->setItem(0, 1, new QStandardItem(q(cell)));
        view->setModel(model);
        view->setRootIsDecorated(false);
        view->setColumnWidth(0, 40);
        view->setColumnWidth(1, columnWidth);
        view->setGeometry(0, 0, 380, 200);
    };
}

}  // namespace

TEST(ClippingCheck, CallsCutWhatCannotBeReadWholeAndNothingElse) {
    struct Case {
        const char* what;
        Make make;
        bool cut;
    };
    // Most faults are paired with a near twin that has room, so a check that flags too much fails
    // as surely as one that flags too little. The caption at x = 370 with width 60 ends at 430,
    // past the 400 of the window.
    const std::vector<Case> cases{
        {"caption narrower than its text", label("收藏项目：", {7, 8, 30, 20}), true},
        {"caption with room", label("收藏项目：", {7, 8, 80, 20}), false},
        {"caption past the right edge", label("取号", {370, 8, 60, 20}), true},
        {"divider wider than the window, caption inside", divider("QQ转码设置", {-24, 100, 460, 20}), false},
        {"divider whose caption is past the edge", divider("QQ转码设置", {300, 100, 460, 20}), true},
        {"empty number box too narrow for 11 digits", edit("编辑框_获取号码", 30), true},
        {"empty number box with room", edit("编辑框_获取号码", 120), false},
        {"empty time box too narrow for a time stamp", edit("编辑框_取号时间", 60), true},
        {"empty box of no known content", edit("编辑框3", 10), false},
        {"check box narrower than its text", checkBox("不过滤已做号码", 60), true},
        {"list column too narrow for a time", list("2026-03-14 09:30:00", 50), true},
        {"list column with room for a time", list("2026-03-14 09:30:00", 200), false},
        {"list column too narrow for a mobile number", list("13800138000", 30), true},
        {"long SMS text ends in an ellipsis", list("您的验证码是352156，请在5分钟内使用，切勿告诉他人。", 60), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new window for each case keeps the widgets of one case out of the next one's verdict.
        QWidget window;
        window.resize(400, 300);
        k.make(&window);
        window.show();
        const QStringList faults = velquin::demo::clippedControls(&window);
        EXPECT_EQ(!faults.isEmpty(), k.cut) << faults.join(u'\n').toStdString();
    }
}

TEST(ClippingCheck, StatisticsWindowWithTheDemonstrationFiguresIsWhole) {
    velquin::demo::DemoStatistics source;
    velquin::test::FakeClock clock{{2026, 3, 14, 16, 30, 0}};
    velquin::stats::StatisticsWindow window(source, clock);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* periods = window.findChild<QComboBox*>(QStringLiteral("组合框_本机统计_时间段"));
    ASSERT_NE(periods, nullptr);
    // Column and label widths have to hold for the figures of whichever period is chosen, so the
    // check is repeated for each entry of the box.
    for (int period = 0; period < periods->count(); ++period) {
        periods->setCurrentIndex(period);
        SCOPED_TRACE(periods->currentText().toStdString());
        const QStringList faults = velquin::demo::clippedControls(&window);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}
