// What the eye catches: a message box too narrow for its title, SMS texts cut short in their cells.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStandardItemModel>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include "gui/ElidedTips.h"
#include "gui/Messages.h"
#include "support/ModalCloser.h"

using namespace velquin;

TEST(ScreenDetails, AMessageBoxWithAShortTextStillShowsItsTitle) {
    gui::Messages::setAnswerer({});
    int width = 0;
    {
        const test::ModalCloser closer([&](QWidget* box) { width = box->width(); });
        gui::Messages::info(nullptr, QStringLiteral("1"));
        ASSERT_EQ(closer.closed(), std::vector<std::string>{"QMessageBox"});
    }
    // The title beside the frame's icon and buttons.
    EXPECT_GE(width, QFontMetrics(QApplication::font()).horizontalAdvance(gui::Messages::defaultTitle()) + 120);
}

TEST(ScreenDetails, ACellCutShortShowsItsWholeTextAsTooltip) {
    QStandardItemModel model(2, 2);
    const QString whole =
        QStringLiteral("【青橙外卖】您的验证码是352156，5分钟内有效，请勿泄露给他人。如非本人操作请忽略本短信。");
    model.setItem(0, 1, new QStandardItem(whole));
    model.setItem(1, 1, new QStandardItem(QStringLiteral("352156")));
    model.setItem(0, 0, new QStandardItem(whole));
    QTreeView view;
    view.setModel(&model);
    view.setColumnWidth(0, 60);
    view.setColumnWidth(1, 120);
    view.resize(300, 200);
    gui::tipElidedCells(&view, 1);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    struct Case {
        int row;
        int column;
        QString tip;
    };
    // A tip once shown fades out slowly: the cells without one come first.
    for (const Case& c : {Case{1, 1, {}}, Case{0, 0, {}}, Case{0, 1, whole}}) {
        SCOPED_TRACE(c.row * 10 + c.column);
        const QPoint at = view.visualRect(model.index(c.row, c.column)).center();
        QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &help);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.tip);
    }
}
