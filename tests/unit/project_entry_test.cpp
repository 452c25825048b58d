/*
 * Feeds raw GBK catalogue replies to parseCatalogue and compares the entries with rows written out
 * by hand. "#c+" ends a record and "#c-" separates fields, and the caller's minimum field count
 * decides which records survive. rowsOf flattens the entries into Row, whose operator== and
 * PrintTo let gtest compare whole lists and print a mismatch. Further tests take the send numbers
 * off a project name and parse a reply of 20000 records.
 */
#include "core/ProjectEntry.h"

#include <gtest/gtest.h>

#include "base/Text.h"

namespace velquin {
namespace {

// The '#' between the two numbers is part of the name. It separates no fields because "#1" is
// neither "#c-" nor "#c+".
const std::string kSendName = gbk("星河出行(发送号码:10690001#10690002)");

struct Row {
    std::string id, name, price, kind;
    bool favourite;
};

// minFields goes straight to parseCatalogue, so one reply can be read by the list's rule or by
// that of the favourites.
std::vector<Row> rowsOf(std::string_view reply, std::size_t minFields) {
    std::vector<Row> rows;
    for (const auto& e : parseCatalogue(reply, minFields))
        rows.push_back({e.id, e.name, e.price, projectKindText(e), e.isMarkedFavourite()});
    return rows;
}

// gtest compares the two vectors with ==, which needs this operator for their elements. A field
// added to Row must be added here too, or a difference in it goes unseen.
bool operator==(const Row& a, const Row& b) {
    return a.id == b.id && a.name == b.name && a.price == b.price && a.kind == b.kind && a.favourite == b.favourite;
}

// gtest finds this by its name and the type of its argument. Name and kind are GBK and are turned
// into UTF-8, so that a failure is readable in the log.
void PrintTo(const Row& r, std::ostream* os) {
    *os << "{" << r.id << ", " << text::gbkToUtf8(r.name) << ", " << r.price << ", " << text::gbkToUtf8(r.kind) << ", "
        << r.favourite << "}";
}

TEST(CatalogueReply, RecordsAndFieldsAsTheListAndTheFavouritesSeeThem) {
    const std::string receive = gbk("收短信");
    const std::string send = gbk("发短信");
    struct Case {
        const char* what;
        std::string reply;
        std::size_t minFields;
        std::vector<Row> rows;
    };
    // Fields are counted after splitting. In the high-byte case \xB9 pairs with the '#', so the
    // first "#c-" behind it separates nothing and the record has three fields: 1001, the joined
    // name and 1. In the last case 1002 ends in "#c-" with nothing behind it, which leaves four
    // fields where the list needs five, so the record is dropped.
    const Case cases[] = {
        {"five-field records, a suffix name and a favourite flag",
         "1001#c-A#c-0.5#c-x#c-0#c+1002#c-" + kSendName + "#c-0.8#c-x#c-1",
         kListRecordFields,
         {{"1001", "A", "0.5", receive, false}, {"1002", kSendName, "0.8", send, true}}},
        {"a four-field record is too short for the list",
         "1001#c-A#c-0.5#c-x#c+1002#c-B#c-1#c-x#c-0",
         kListRecordFields,
         {{"1002", "B", "1", receive, false}}},
        {"a four-field record is a favourite",
         "1001#c-A#c-0.5#c-x",
         kFavouriteRecordFields,
         {{"1001", "A", "0.5", receive, false}}},
        {"two fields are too few even for the favourites",
         "1001#c-A#c+1003#c-C#c-2",
         kFavouriteRecordFields,
         {{"1003", "C", "2", receive, false}}},
        {"ASCII and full-width spaces vanish from names and everywhere else",
         gbk(" 1001 #c-青橙 外卖#c-0.5#c-x#c-0#c+1002#c-云朵　网盘#c-1#c-x#c-0"),
         kListRecordFields,
         {{"1001", gbk("青橙外卖"), "0.5", receive, false}, {"1002", gbk("云朵网盘"), "1", receive, false}}},
        {"a trailing record separator adds nothing",
         "1001#c-A#c-0.5#c-x#c-0#c+",
         kListRecordFields,
         {{"1001", "A", "0.5", receive, false}}},
        {"empty reply", "", kFavouriteRecordFields, {}},
        {"only spaces", gbk(" 　 "), kFavouriteRecordFields, {}},
        {"a refusal text is one short record", gbk("用户名或密码错误"), kFavouriteRecordFields, {}},
        // Not GBK, but read as every reply is: a high byte takes the byte after it along.
        {"a high byte swallows the '#' after it",
         "1001#c-A\xB9#c-x#c-1",
         kFavouriteRecordFields,
         {{"1001", "A\xB9#c-x", "1", receive, false}}},
        {"an empty record between two separators is skipped",
         "#c+1001#c-A#c-1",
         kFavouriteRecordFields,
         {{"1001", "A", "1", receive, false}}},
        {"a flag other than 0 marks a favourite; an empty flag at the end is no field at all",
         "1001#c-A#c-1#c-x#c-2#c+1002#c-B#c-1#c-x#c-#c+1003#c-C#c-1#c-x#c-0",
         kListRecordFields,
         {{"1001", "A", "1", receive, true}, {"1003", "C", "1", receive, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rowsOf(c.reply, c.minFields), c.rows);
    }
}

TEST(CatalogueReply, SendNumberSuffix) {
    struct Case {
        std::string name;
        std::string displayName;
        std::vector<std::string> numbers;
    };
    // A suffix that lacks its closing bracket is still cut from the displayed name, but yields no
    // numbers.
    const Case cases[] = {
        {kSendName, gbk("星河出行"), {"10690001", "10690002"}},
        {gbk("松果(发送号码:106)"), gbk("松果"), {"106"}},
        {gbk("青橙外卖"), gbk("青橙外卖"), {}},
        {gbk("坏后缀(发送号码:106"), gbk("坏后缀"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text::gbkToUtf8(c.name));
        EXPECT_EQ(sendProjectDisplayName(c.name), c.displayName);
        EXPECT_EQ(sendNumbersOf(c.name), c.numbers);
    }
}

TEST(CatalogueReply, ParsesALargeCatalogueWhole) {
    std::string reply;
    // The ids run from 1001 to 21000, and the last record also ends in a separator, which must not
    // add an entry.
    for (int id = 1001; id < 1001 + 20000; ++id)
        reply += std::to_string(id) + "#c-" + gbk("项目") + std::to_string(id) + "#c-0.50#c-1#c-0#c+";
    const auto entries = parseCatalogue(reply, kListRecordFields);
    // Stops the test on a wrong count, since back() on an empty list is undefined.
    ASSERT_EQ(entries.size(), 20000u);
    EXPECT_EQ(entries.back().id, "21000");
    EXPECT_EQ(entries.back().name, gbk("项目21000"));
}

}  // namespace
}  // namespace velquin
