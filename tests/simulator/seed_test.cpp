// The simulator's seed: INI in UTF-8 turned into GBK records, and the account keys into accounts.
#include <gtest/gtest.h>

#include "State.h"
#include "base/Text.h"

namespace velquin::sim {
namespace {

// Feeds seed text written inline to the parser and checks two steps: first the sections with their
// kind, name and values, then the accounts that a state builds from such sections. The input is
// UTF-8, while the expected names and values are GBK.
TEST(Seed, SectionsBecomeGbkRecords) {
    // The byte order mark must not end up in the first section's kind. In a value, a backslash and
    // n become CR LF, while a doubled backslash gives one backslash and leaves the n behind it
    // alone.
    const SeedFile seed = SeedFile::parse(
        "\xEF\xBB\xBF[platform]\r\nnotice=一\\n二 \\\\n\r\nstray=x\r\n[account  张 三 ]\r\npassword=p=1#2\r\n");
    ASSERT_EQ(seed.sections.size(), 2U);
    EXPECT_EQ(seed.sections[0].kind, "platform");
    EXPECT_EQ(seed.sections[0].name, "");
    EXPECT_EQ(seed.sections[0].value("notice"), gbk("一\r\n二 \\n"));
    EXPECT_EQ(seed.sections[1].kind, "account");
    EXPECT_EQ(seed.sections[1].name, gbk("张 三"));
    // Only the first equals sign splits key from value, and a # inside a value starts no comment.
    EXPECT_EQ(seed.sections[1].value("password"), "p=1#2");
    EXPECT_EQ(seed.sections[1].value("absent", "fallback"), "fallback");
}

TEST(Seed, AccountKeys) {
    const State state = State::fromSeed(
        SeedFile::parse("[account a]\nid=20001\npassword=pw\nbalance=12.5\nwithdrawable=0.07\nsecurity_question=问\n"
                        "security_answer=答\ncontact_qq=123\nreal_name=名\nalipay=a@b\nkind=商户\nreferrer_id=7\n"
                        "[account b]\n"));
    ASSERT_EQ(state.accounts.size(), 2U);
    const Account& a = state.accounts[0];
    EXPECT_EQ(a.id, 20001);
    EXPECT_EQ(a.name, "a");
    EXPECT_EQ(a.password, "pw");
    EXPECT_EQ(a.balanceCents, 1250);
    EXPECT_EQ(a.withdrawableCents, 7);
    EXPECT_EQ(a.securityQuestion, gbk("问"));
    EXPECT_EQ(a.securityAnswer, gbk("答"));
    EXPECT_EQ(a.contactQq, "123");
    EXPECT_EQ(a.realName, gbk("名"));
    EXPECT_EQ(a.alipay, "a@b");
    EXPECT_EQ(a.kind, gbk("商户"));
    EXPECT_EQ(a.referrerId, 7);
    const Account& b = state.accounts[1];  // every key absent: the defaults, the next free id
    EXPECT_EQ(b.id, 20002);
    EXPECT_EQ(b.kind, gbk("用户"));
    EXPECT_EQ(b.balanceCents, 0);
    EXPECT_EQ(b.referrerId, 0);
}

}  // namespace
}  // namespace velquin::sim
