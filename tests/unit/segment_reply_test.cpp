/*
 * Pins how a province is taken from a GBK lookup reply, and the address and time limits used for
 * the lookup. The tests compare fixed strings and numbers with the results.
 */
#include <gtest/gtest.h>

#include "base/Text.h"
#include "core/Segment.h"

namespace velquin {
namespace {

TEST(SegmentReply, ProvinceOrUnknown) {
    const std::string unknown = gbk("未知");
    struct Case {
        const char* what;
        std::string reply;
        std::string province;
    };
    // The value runs from the opening quote to the first quote that a comma follows:
    // province:'a'b', gives a'b, while province:'广东'} holds no such pair and yields the unknown
    // text.
    const Case cases[] = {
        {"the usual reply",
         gbk("__GetZoneResult_ = {\r\n    mts:'1380013',\r\n    province:'广东',\r\n"
             "    catName:'中国移动',\r\n}"),
         gbk("广东")},
        {"shortest value between the quotes", gbk("province:'黑龙江',x:'y',"), gbk("黑龙江")},
        {"a quote inside the value ends it only before a comma", gbk("province:'a'b',"), gbk("a'b")},
        {"upper-case key matches too", gbk("PROVINCE:'上海',"), gbk("上海")},
        {"empty value", "province:'',", unknown},
        {"no comma after the quote", gbk("province:'广东'}"), unknown},
        {"no province at all", gbk("<html>502 Bad Gateway</html>"), unknown},
        {"empty reply", "", unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(provinceOfSegmentReply(c.reply), c.province);
    }
}

TEST(SegmentReply, UrlAndTimeouts) {
    EXPECT_EQ(segmentLookupUrl("127.0.0.1:8443", "13800138000"),
              "https://127.0.0.1:8443/cc/json/mobile_tel_segment.htm?tel=13800138000");
    const HttpTimeouts t = segmentTimeouts();
    // The phases are compared through count(), so 5000 is in the unit of the HttpTimeouts fields.
    for (const auto phase : {t.resolve, t.connect, t.send, t.receive}) EXPECT_EQ(phase.count(), 5000);
}

}  // namespace
}  // namespace velquin
