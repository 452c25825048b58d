/*
 * Checks the parsers of three record replies, each with its own separators. The paged reply has a
 * total, an amount and a block of "#c+" records between '|' signs. Withdrawals separate records
 * with ',' and fields with '|', and recharges do the reverse. All three skip records with too few
 * fields, so a refusal text gives no records, and a page count is derived from the total.
 */
#include "core/Records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Text.h"

namespace velquin {
namespace {

// Reduces a page to its phones, which is enough to tell which records were kept and in what order.
std::vector<std::string> phones(const PagedRecords& page) {
    std::vector<std::string> out;
    for (const auto& r : page.records) out.push_back(r.phone);
    return out;
}

TEST(Records, PagedReplyCarriesRecordsOnlyWithThreePiecesAndAPositiveTotal) {
    struct Case {
        const char* reply;  // UTF-8
        bool received;
        std::vector<std::string> phones;
    };
    // received is true only if there are three pieces and the total reads as a positive number, so
    // "abc" and "-3" fail even with a good record behind them. It can be true with no records, so
    // callers must not take an empty list for a refused request.
    const Case cases[] = {
        {"", false, {}},
        {"用户名或密码错误", false, {}},
        {"5|2.50", false, {}},
        {"0|0.00|", false, {}},
        {"-3|1.00|1#c-a#c-p1#c-0.5#c-sms#c-t#c+", false, {}},
        {"abc|1.00|1#c-a#c-p1#c-0.5#c-sms#c-t#c+", false, {}},
        {"31|15.50|", false, {}},  // an empty last piece is no piece
        {"31|15.50||", true, {}},  // records received, none on this page
        {"2|1.00|1#c-a#c-p1#c-0.5#c-sms#c-t#c+1#c-a#c-p2#c-0.5#c-sms#c-t", true, {"p1", "p2"}},
        // A record of 5 fields is skipped; pieces beyond 2 are ignored.
        {"2|1.00|1#c-a#c-p1#c-0.5#c-sms#c+1#c-a#c-p2#c-0.5#c-sms#c-t#c-x#c+|9#c-b#c-p3#c-1#c-s#c-t", true, {"p2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const PagedRecords page = parsePagedRecords(gbk(c.reply));
        EXPECT_EQ(page.received, c.received);
        EXPECT_EQ(phones(page), c.phones);
    }
}

TEST(Records, PagedRecordKeepsItsFieldsAndTheTotalsAsSent) {
    const PagedRecords page = parsePagedRecords(
        gbk("0031|12.30 元|1001#c-青橙外卖#c-13800000001#c-0.50#c-验证码638214#c-2026-03-14 09:30:00"));
    ASSERT_TRUE(page.received);
    // The total is kept twice: as the text that was sent, leading zeros included, and as a number
    // to calculate with.
    EXPECT_EQ(page.total, "0031");
    EXPECT_EQ(page.totalCount, 31);
    EXPECT_EQ(page.amount, gbk("12.30 元"));
    // Must stop the test on a wrong count, since the next line takes the first element unchecked.
    ASSERT_EQ(page.records.size(), 1u);
    const SmsRecord& r = page.records[0];
    EXPECT_EQ(r.projectId, "1001");
    EXPECT_EQ(r.projectName, gbk("青橙外卖"));
    EXPECT_EQ(r.phone, "13800000001");
    EXPECT_EQ(r.price, "0.50");
    EXPECT_EQ(r.sms, gbk("验证码638214"));
    EXPECT_EQ(r.time, "2026-03-14 09:30:00");
}

TEST(Records, PageCountRoundsUpAndNeverOverflows) {
    // A page holds 30 records, so 31 need 2 pages, and totals of zero or less need none. Rounding
    // up by adding 29 first would overflow at INT64_MAX; dividing first and then adding 1 for the
    // remainder does not.
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 0}, {-5, 0}, {1, 1}, {30, 1}, {31, 2}, {60, 2}, {61, 3}, {100000, 3334}, {INT64_MAX, INT64_MAX / 30 + 1},
    };
    for (const auto& [total, pages] : cases) EXPECT_EQ(recordPageCount(total), pages) << total;
}

TEST(Records, WithdrawalsInReplyOrderWithSixFieldsAtLeast) {
    // The first record has exactly six fields and the third has seven, of which the extra one is
    // ignored. The ',' at the end adds no record.
    const auto records = parseWithdrawals(
        gbk("张三|a@b.c|50.00|2026-01-05 10:12:30|已打款|1,李四|x|1|t|r,王五|c@d.e|20.00|t2|审核中|2|extra,"));
    ASSERT_EQ(records.size(), 2u);  // the 5-field record of 李四 is skipped
    EXPECT_EQ(records[0].holderName, gbk("张三"));
    EXPECT_EQ(records[0].account, "a@b.c");
    EXPECT_EQ(records[0].amount, "50.00");
    EXPECT_EQ(records[0].time, "2026-01-05 10:12:30");
    EXPECT_EQ(records[0].result, gbk("已打款"));
    EXPECT_EQ(records[1].holderName, gbk("王五"));
    EXPECT_TRUE(parseWithdrawals(gbk("用户名或密码错误")).empty());
    EXPECT_TRUE(parseWithdrawals("").empty());
}

TEST(Records, RechargesLastRecordFirstWithFiveFieldsAtLeastAndTheThirdNeverKept) {
    // Here ',' separates the fields and '|' the records. The reply lists o1 before o3, and the
    // result turns them round. The third field, such as 支付宝, is read past, so time and result come
    // from the fourth and fifth.
    const auto records = parseRecharges(gbk("o1,100.00,支付宝,t1,成功|o2,1,2,3|o3,50.00,扫码,t3,成功|"));
    ASSERT_EQ(records.size(), 2u);  // o2 has only 4 fields
    EXPECT_EQ(records[0].orderNumber, "o3");
    EXPECT_EQ(records[0].amount, "50.00");
    EXPECT_EQ(records[0].time, "t3");
    EXPECT_EQ(records[0].result, gbk("成功"));
    EXPECT_EQ(records[1].orderNumber, "o1");
    EXPECT_TRUE(parseRecharges(gbk("用户名或密码错误")).empty());
}

}  // namespace
}  // namespace velquin
