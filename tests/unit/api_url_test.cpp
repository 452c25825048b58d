/*
 * Checks the addresses built for the service and how replies are read. buildApiUrl gives each
 * request two forms: text, with the values as they were passed in, and wire, with the values
 * percent-encoded as UTF-8. The table compares both forms for the same input, so a change to the
 * escaping shows in wire while text must stay the same.
 */
#include <gtest/gtest.h>

#include "base/Text.h"
#include "core/ApiClient.h"
#include "core/ServiceEndpoints.h"
#include "core/UrlEncode.h"

using namespace velquin;

TEST(ApiUrl, EndpointsAppendTheirPorts) {
    const auto e = ServiceEndpoints::build("1.2.3.4");
    // In the order of got below; 38123 stands twice because polling and withdrawing share a port.
    const std::string expected[] = {"1.2.3.4:82",    "1.2.3.4:83",  "1.2.3.4:85",   "1.2.3.4:81",    "1.2.3.4:107",
                                    "1.2.3.4:38123", "1.2.3.4:130", "1.2.3.4:1780", "1.2.3.4:38123", "1.2.3.4:16899"};
    const std::string got[] = {e.accountEndpoint,  e.projectEndpoint, e.userEndpoint,    e.takeNumberEndpoint,
                               e.releaseEndpoint,  e.pollEndpoint,    e.recordsEndpoint, e.sendSmsEndpoint,
                               e.withdrawEndpoint, e.rechargeEndpoint};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(got[i], expected[i]);
}

TEST(ApiUrl, TextIsTheProtocolFormWireEscapesValues) {
    struct Case {
        std::string method;
        Credentials credentials;
        std::vector<ApiParam> params;
        std::string text, wire;
    };
    // In the second case the password a&b=c#d% goes out as a%26b%3Dc%23d%25, so it cannot end
    // early or start another parameter. The region's four GBK bytes become six UTF-8 bytes, each
    // escaped. In the third, the parameter marked true is already encoded: %61%62 goes out
    // unchanged, not as %2561%2562.
    const Case cases[] = {
        {"sign",
         {"demo01", "pass123"},
         {},
         "http://h:82/sign/username=demo01&password=pass123",
         "http://h:82/sign/username=demo01&password=pass123"},
        {"yh_qh",
         {"u", "a&b=c#d%"},
         {{"id", "1234"}, {"operator", ""}, {"region", gbk("广东")}},
         "http://h:82/yh_qh/username=u&password=a&b=c#d%&id=1234&operator=&region=" + gbk("广东"),
         "http://h:82/yh_qh/username=u&password=a%26b%3Dc%23d%25&id=1234&operator=&region=%E5%B9%BF%E4%B8%9C"},
        {"ZC",
         {"u", "p"},
         {{"Fullname", urlEncodeUtf8("ab"), true}, {"Referee", ""}},
         "http://h:82/ZC/username=u&password=p&Fullname=%61%62&Referee=",
         "http://h:82/ZC/username=u&password=p&Fullname=%61%62&Referee="},
        {"x",
         {"u", "p"},
         {{"q", "/?#|[] "}},
         "http://h:82/x/username=u&password=p&q=/?#|[] ",
         "http://h:82/x/username=u&password=p&q=%2F%3F%23%7C%5B%5D%20"},
        // What a path can carry goes out as typed; what could add a parameter never does.
        {"sign",
         {"a@b.c", "p!$'()*,;:"},
         {},
         "http://h:82/sign/username=a@b.c&password=p!$'()*,;:",
         "http://h:82/sign/username=a@b.c&password=p!$'()*,;:"},
        {"xg_zl",
         {"u", "a+b&c=d%e"},
         {{"f", "w@x.cn"}, {"z", gbk("王 五") + "\r\n"}},
         "http://h:82/xg_zl/username=u&password=a+b&c=d%e&f=w@x.cn&z=" + gbk("王 五") + "\r\n",
         "http://h:82/xg_zl/username=u&password=a%2Bb%26c%3Dd%25e&f=w@x.cn&z=%E7%8E%8B%20%E4%BA%94%0D%0A"},
    };
    for (const auto& c : cases) {
        const ApiUrl url = buildApiUrl("h:82", c.method, c.credentials, c.params);
        EXPECT_EQ(url.text, c.text);
        EXPECT_EQ(url.wire, c.wire);
    }
}

TEST(ApiUrl, PlainUrlsKeepTheirStructure) {
    EXPECT_EQ(wireFormOfPlainUrl("https://seg.example/cc/json/mobile_tel_segment.htm?tel=13800138000"),
              "https://seg.example/cc/json/mobile_tel_segment.htm?tel=13800138000");
    // Only what a URL cannot carry is escaped: the space, the bar and the GBK character, while the
    // slashes stay.
    EXPECT_EQ(wireFormOfPlainUrl("http://h/a b|" + gbk("中")), "http://h/a%20b%7C%E4%B8%AD");
}

TEST(ApiReply, FieldsAndStatus) {
    EXPECT_TRUE(ApiReply{gbk("注册成功")}.succeeded());
    EXPECT_FALSE(ApiReply{""}.succeeded());
    // The empty piece after the last bar is not a field.
    EXPECT_EQ(ApiReply{"1|"}.fields().size(), 1u);
}
