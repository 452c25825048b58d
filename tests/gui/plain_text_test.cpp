// Server texts are never drawn as markup: in message boxes and in every label of the client.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "gui/Messages.h"
#include "gui/PlainTextLabels.h"

namespace velquin::test {
namespace {

TEST(PlainText, LabelsShowATaggedReplyAsItIs) {
    gui::PlainTextLabels plain;
    QWidget window;
    auto* label = new QLabel(&window);  // made anywhere, as a .ui makes them
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    label->setText(QStringLiteral("<h1>系统维护</h1>&amp;"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST(PlainText, MessageBoxesShowATaggedReplyAsItIs) {
    gui::Messages::setAnswerer({});
    QMessageBox* seen = nullptr;
    Qt::TextFormat format = Qt::AutoText;
    // The box is modal: look at it from inside its loop, then close it.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = box;
            format = box->textFormat();
            box->accept();
        }
    });
    look.start(10);
    gui::Messages::info(nullptr, QStringLiteral("<b>余额不足</b>"));
    look.stop();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(format, Qt::PlainText);
}

}  // namespace
}  // namespace velquin::test
