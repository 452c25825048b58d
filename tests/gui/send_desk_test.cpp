// The send tab's number without widgets, and its guard against replies about a send it no longer shows.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <string>

#include "base/Text.h"
#include "core/SendRules.h"
#include "gui/Gbk.h"
#include "sending/SendBoard.h"

using namespace velquin;

namespace {

TEST(SendBoard, AServersLongTextIsKeptNoLongerThanABoxShows) {
    sending::SendBoard send;
    send.set(sending::SendField::sms, std::string(1'000'000, '\xB0'));
    EXPECT_EQ(send.get(sending::SendField::sms).size(), gui::kMostWidgetTextBytes);
}

TEST(SendBoard, WritesOnlyWhileItHoldsTheSendThatWasRead) {
    using sending::SendBoard;
    using sending::SendField;
    SendBoard board;
    QSignalSpy finals(&board, &SendBoard::sendResultFinal);
    board.setProjectItem(gbk("[1021]短信发送 - {价格}：0.50 - (发短信)"));
    board.showTaken("13800130001", gbk("广东"), "t1");
    EXPECT_EQ(board.get(SendField::location), gbk("号码归属地: 广东"));
    const SendView read = board.view();
    EXPECT_EQ(read.number, "13800130001");
    EXPECT_EQ(read.takeTime, "t1");

    // A new take meanwhile: the old reply is dropped.
    board.clearForTake(false);
    board.showTaken("13800130002", "", "t2");
    board.recordResult(read, SendResultUpdate{gbk("成功"), gbk("成功"), std::nullopt});
    board.giveUp(read);
    EXPECT_EQ(board.get(SendField::status), "");
    EXPECT_EQ(board.get(SendField::result), "");
    EXPECT_EQ(finals.size(), 0);

    // The send still shown: written, and a final result told once.
    const SendView now = board.view();
    board.recordResult(now, SendResultUpdate{gbk("失败"), gbk("失败"), gbk("短信")});
    EXPECT_EQ(board.get(SendField::status), gbk("失败"));
    EXPECT_EQ(board.get(SendField::sms), gbk("短信"));
    ASSERT_EQ(finals.size(), 1);
    EXPECT_EQ(finals[0][1].toString(), QStringLiteral("13800130002"));
    board.giveUp(now);
    EXPECT_EQ(board.get(SendField::status), sendStoppedText());

    board.clearReleased();
    EXPECT_EQ(board.get(SendField::number), "");
    EXPECT_EQ(board.get(SendField::takeTime), "");
    EXPECT_EQ(board.get(SendField::result), sendStoppedText());  // the result label stays
}

}  // namespace
