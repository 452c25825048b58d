// The send tab without widgets: its one number, and the desk's operations against the in-process
// simulator over HTTP and its phone-segment service over HTTPS, every pause on a fake clock.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>
#include <string>
#include <vector>

#include "base/Text.h"
#include "core/SendRules.h"
#include "gui/Gbk.h"
#include "sending/SendDesk.h"
#include "sending/SendNumber.h"
#include "support/FakeClock.h"
#include "support/SignedInFixture.h"

using namespace velquin;
using namespace std::chrono_literals;
using sending::SendField;
using Desk = sending::SendDesk;

namespace {

// The stored size must equal the limit exactly, so the cut happens when the value is set and not
// later in a widget.
TEST(SendNumber, AServersLongTextIsKeptNoLongerThanABoxShows) {
    sending::SendNumber send;
    send.set(SendField::sms, std::string(1'000'000, '\xB0'));
    EXPECT_EQ(send.get(SendField::sms).size(), gui::kMostWidgetTextBytes);
}

class SendDesk : public test::SignedInFixture {
protected:
    static void SetUpTestSuite() { startSimulator(withSegmentService(simulatorOptions())); }
    void SetUp() override {
        SignedInFixture::SetUp();
        useSegmentService();
        // The fake clock must be in place first: the desk is handed the clock that signedIn holds
        // at the moment it is built.
        signedIn.clock = clock;
        desk = std::make_unique<Desk>(signedIn.platform, *signedIn.clock);
        desk->choice().projectItem = gbk("[1022]青橙外卖注册 - {价格}：0.70 - (发短信)");
    }
    void TearDown() override {
        // The desk was built on the fixture's platform and clock, so it goes before the base class
        // tears those down.
        desk.reset();
        SignedInFixture::TearDown();
    }
    const std::string& field(SendField which) const { return desk->number().get(which); }
    static std::string line(const char* method, const std::string& params) {
        return std::string("/") + method + "/username=demo01&password=demo123456&" + params;
    }

    std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>();
    std::unique_ptr<Desk> desk;
};

TEST_F(SendDesk, ATakeShowsTheNumberItsProvinceAndTakeTimeUnderTheChoice) {
    desk->choice().setUnfiltered(true);
    desk->choice().filters.card = "2";
    desk->settle();
    EXPECT_EQ(clock->pauses(), std::vector<std::chrono::milliseconds>{300ms});
    EXPECT_EQ(desk->take(), std::nullopt);
    const std::string number = field(SendField::number);
    ASSERT_FALSE(number.empty());
    // loop=2 comes from setUnfiltered(true) and card=2 from the filter set above; filters left
    // unset are sent as empty values.
    EXPECT_EQ(sentPaths().at(0), line("yh_qh", "id=1022&operator=&region=&card=2&loop=2"));
    // rfind with position 0 is a prefix test. The size check after it shows that something follows
    // the caption.
    EXPECT_EQ(field(SendField::location).rfind(gbk("号码归属地: "), 0), 0u);
    EXPECT_GT(field(SendField::location).size(), gbk("号码归属地: ").size());
    EXPECT_EQ(field(SendField::takeTime), formatTakeTime(clock->now()));

    // A refusal comes back whole, status field included, and leaves the number as it was cleared.
    desk->clearForTake(false);
    sim().setNextReply("yh_qh", gbk("0|余额不足"));
    EXPECT_EQ(desk->take(), gbk("0|余额不足"));
    EXPECT_EQ(field(SendField::number), "");

    // A specified number too short is never asked for; under no project nothing is.
    forget();
    // The space does not count: seven characters are typed but six remain, which is one too few.
    EXPECT_FALSE(desk->takeSpecified("123 456").specifiable);
    desk->choice().projectItem = gbk("[999]旧项目");
    const sending::SpecifiedTake none = desk->takeSpecified("13800138000");
    EXPECT_TRUE(none.specifiable);
    // An unusable project is told apart from a refusal: the number was specifiable, no reply
    // exists to show, and no request went out.
    EXPECT_EQ(none.refusal, std::nullopt);
    EXPECT_EQ(desk->take(), std::nullopt);
    EXPECT_TRUE(sentPaths().empty());
}

TEST_F(SendDesk, WritesOnlyWhileItHoldsTheSendThatWasRead) {
    QSignalSpy finals(desk.get(), &Desk::sendResultFinal);
    ASSERT_EQ(desk->take(), std::nullopt);
    // The view is a copy of the number and take time at this moment. Writers hand it back later,
    // so the desk can tell whether the send they read is still the one it holds.
    const SendView read = desk->view();
    EXPECT_EQ(read.number, field(SendField::number));
    EXPECT_EQ(read.takeTime, field(SendField::takeTime));

    // A new take meanwhile: the old reply is dropped.
    desk->clearForTake(false);
    ASSERT_EQ(desk->take(), std::nullopt);
    // If the simulator gave the same number twice, the old view could still match and the checks
    // below would prove nothing.
    ASSERT_NE(field(SendField::number), read.number);
    desk->recordResult(read, SendResultUpdate{gbk("成功"), gbk("成功"), std::nullopt}, 100);
    desk->giveUp(read);
    EXPECT_EQ(field(SendField::status), "");
    EXPECT_EQ(field(SendField::result), "");
    EXPECT_EQ(desk->number().secondsLeft(), std::nullopt);
    EXPECT_EQ(finals.size(), 0);

    // The send still shown: written, and a final result told once.
    const SendView now = desk->view();
    // A waiting update keeps the countdown at 250 and signals nothing. The failure after it ends
    // the countdown and fires the signal, which is why one signal is expected after two updates.
    desk->recordResult(now, SendResultUpdate{gbk("等待"), std::nullopt, std::nullopt}, 250);
    EXPECT_EQ(desk->number().secondsLeft(), 250);
    desk->recordResult(now, SendResultUpdate{gbk("失败"), gbk("失败"), gbk("短信")}, 200);
    EXPECT_EQ(field(SendField::status), gbk("失败"));
    EXPECT_EQ(field(SendField::sms), gbk("短信"));
    EXPECT_EQ(desk->number().secondsLeft(), std::nullopt);
    ASSERT_EQ(finals.size(), 1);
    EXPECT_EQ(finals[0][1].toString(), gui::fromGbk(now.number));
    // A matching view is enough for giveUp: it overwrites even the final status written just
    // before.
    desk->giveUp(now);
    EXPECT_EQ(field(SendField::status), sendStoppedText());

    forget();
    ASSERT_TRUE(desk->releasable());
    // The flag picks the request: false releases through yh_sf, true blacklists through yh_lh, as
    // the next test shows.
    EXPECT_EQ(desk->release(false), std::nullopt);
    EXPECT_EQ(sentPaths(), std::vector<std::string>{line("yh_sf", "id=1022&phone=" + now.number)});
    EXPECT_EQ(field(SendField::number), "");
    EXPECT_EQ(field(SendField::takeTime), "");
    EXPECT_EQ(field(SendField::result), sendStoppedText());  // the result label stays
    EXPECT_FALSE(desk->releasable());
}

TEST_F(SendDesk, TheSubmissionIsCheckedThenSentForTheNumberShown) {
    // The number is checked before the rest: the send number and content here are both good, yet
    // the missing number decides. The same order explains the results after the take.
    EXPECT_EQ(desk->checkSubmission("10690888", "TD"), SubmitCheck::badNumber);
    ASSERT_EQ(desk->take(), std::nullopt);
    const std::string number = field(SendField::number);
    EXPECT_EQ(desk->checkSubmission("", "TD"), SubmitCheck::noSendNumber);
    EXPECT_EQ(desk->checkSubmission("10690888", " "), SubmitCheck::noContent);
    EXPECT_EQ(desk->checkSubmission("10690888", "TD"), SubmitCheck::ok);
    forget();
    const auto pausesBefore = clock->pauses().size();
    const std::string reply = desk->submit("10690888", "TD");
    EXPECT_FALSE(reply.empty());
    EXPECT_EQ(clock->pauses().size(), pausesBefore + 1);  // the settle before it
    ASSERT_EQ(sentPaths().size(), 1u);
    EXPECT_EQ(sentPaths()[0], line("fdx_tj", "id=1022&send=10690888&phone=" + number + "&content=TD"));

    // A refused blacklisting keeps the number and says why.
    sim().setNextReply("yh_lh", gbk("拉黑失败，请稍后"));
    EXPECT_EQ(desk->release(true), gbk("拉黑失败，请稍后"));
    EXPECT_EQ(field(SendField::number), number);
}

}  // namespace
