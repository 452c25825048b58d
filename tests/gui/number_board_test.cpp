// The two number boards without widgets: row identity, what the workers write and when a write is
// dropped, and the send board's guard against replies about a send it no longer shows.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <string>
#include <vector>

#include "base/Text.h"
#include "core/ReceiveRules.h"
#include "gui/Gbk.h"
#include "reception/NumberBoard.h"
#include "sending/SendBoard.h"

using namespace velquin;
using namespace velquin::reception;

namespace {

std::string gbk(const char* utf8) {
    return text::utf8ToGbk(utf8);
}

PollReply arrived(const std::string& code) {
    return PollReply{PollReply::Kind::arrived, arrivedStatus(), gbk("验证码") + code, code, "x"};
}

TEST(NumberBoard, RowsKeepTheirIdentityThroughRemovalsAndReuse) {
    NumberBoard board;
    board.append("13800130001", "t1", "1001");
    board.append("13800130002", "t2", "1001");
    board.append("13800130003", "t3", "1002");
    ASSERT_EQ(board.count(), 3);
    EXPECT_EQ(board.rowCount(), 3);
    EXPECT_EQ(board.cell(2, colSerial), "3");
    const RowKey second = board.keyAt(1), third = board.keyAt(2);

    board.removeAt(0);
    EXPECT_EQ(board.indexOf(second), 0);
    EXPECT_TRUE(board.setCell(third, colCode, "42"));
    EXPECT_EQ(board.cell(1, colCode), "42");
    EXPECT_EQ(board.cell(1, colSerial), "3");  // serials are not renumbered

    // A reuse that gave the row another number: writes keyed on the old number are dropped.
    board.revive(second, "13800130009", "t9");
    EXPECT_EQ(board.cell(0, colStatus), waitingStatus());
    EXPECT_EQ(board.cell(0, colTakeTime), "t9");
    EXPECT_FALSE(board.setCell(second, colStatus, "late"));
    EXPECT_FALSE(board.recordPoll(second, arrived("1234")).has_value());
    EXPECT_EQ(board.cell(0, colCode), "");

    board.removeAll();
    EXPECT_EQ(board.indexOf(third), -1);
    EXPECT_EQ(board.keyAt(0).id, 0u);
    board.append("13800130003", "t3", "1002");  // the same number again is another row
    EXPECT_EQ(board.indexOf(third), -1);
}

TEST(NumberBoard, PollsProvincesAndGivingUpWriteOnlyTheirRow) {
    NumberBoard board;
    board.setProjectItem(gbk("[1001]青橙外卖 - {价格}：0.50"));
    board.append("13800130001", "t1", "1001");
    board.append("13800130002", "t2", "1002");
    const RowKey first = board.keyAt(0), second = board.keyAt(1);

    // Provinces: once per row, never over one already there.
    EXPECT_EQ(board.rowsWithoutProvince().size(), 2u);
    board.writeProvince(first, gbk("广东"));
    board.writeProvince(first, gbk("上海"));
    EXPECT_EQ(board.cell(0, colLocation), gbk("广东"));
    ASSERT_EQ(board.rowsWithoutProvince().size(), 1u);
    EXPECT_EQ(board.rowsWithoutProvince().front().id, second.id);

    // The 300 s rule gives up only the take it aged.
    board.giveUpRow(first, "t0");
    EXPECT_EQ(board.cell(0, colStatus), "");
    board.giveUpRow(first, "t1");
    EXPECT_EQ(board.cell(0, colStatus), givenUpStatus());

    // An arrived SMS: its row, the forwarding's facts, and the project as chosen (or its ID).
    QSignalSpy codes(&board, &NumberBoard::codeArrived);
    const auto sms = board.recordPoll(second, arrived("5678"));
    ASSERT_TRUE(sms.has_value());
    EXPECT_EQ(sms->position, 2);
    EXPECT_EQ(sms->rowNumber, "2");
    EXPECT_EQ(sms->code, "5678");
    EXPECT_EQ(board.cell(1, colCode), "5678");
    EXPECT_EQ(board.cell(1, colStatus), arrivedStatus());
    board.recordPoll(first, arrived("1234"));
    ASSERT_EQ(codes.size(), 2);
    EXPECT_EQ(codes[0][0].toString(), QStringLiteral("1002"));
    EXPECT_EQ(codes[1][0].toString(), QStringLiteral("[1001]青橙外卖 - {价格}：0.50"));

    // A status reply writes the status only.
    board.recordPoll(second, PollReply{PollReply::Kind::status, gbk("等待"), {}, {}, {}});
    EXPECT_EQ(board.cell(1, colStatus), gbk("等待"));
    EXPECT_EQ(board.cell(1, colCode), "5678");
}

TEST(NumberBoard, BatchStepsTellTheView) {
    NumberBoard board;
    board.setUnfiltered(true);
    board.setBatchSettingsReader([&board] { return BatchSettings{{"", "", "", board.loopValue()}, 3}; });
    board.append("13800130001", "t1", "1001");
    QSignalSpy released(&board, &NumberBoard::batchReleased), refused(&board, &NumberBoard::refused),
        lines(&board, &NumberBoard::takenLine);

    board.setReleasing(true);
    EXPECT_TRUE(board.releasing());
    const BatchSettings settings = board.finishRelease();
    EXPECT_EQ(board.count(), 0);
    EXPECT_FALSE(board.releasing());
    EXPECT_EQ(released.size(), 1);
    EXPECT_EQ(settings.count, 3);
    EXPECT_EQ(settings.filters.loop, "2");

    // Only the first refusal of an empty list is told.
    EXPECT_TRUE(board.refuseIfNothingTaken("no"));
    board.appendTaken("COM1 13800130005\r\n", "13800130005", "t5", "1001");
    EXPECT_FALSE(board.refuseIfNothingTaken("no"));
    EXPECT_EQ(refused.size(), 1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0][0].toString(), QStringLiteral("COM1 13800130005\r\n"));
    EXPECT_EQ(board.allNumbers(), "13800130005\r\n");
}

TEST(NumberBoard, AServersLongTextIsKeptNoLongerThanAViewShows) {
    NumberBoard board;
    board.append("13800130001", "t1", "1001");
    const RowKey key = board.keyAt(0);
    board.recordPoll(key, PollReply{PollReply::Kind::unusable, std::string(2'000'000, 'x'), {}, {}, {}});
    EXPECT_EQ(board.cell(0, colStatus).size(), gui::kMostWidgetTextBytes);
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
