/*
 * Checks the requests built for the service's methods, the addresses of the update files and the
 * reading of a balance reply. A request holds an endpoint, a method, credentials, parameters and
 * timeouts, and only buildApiUrl turns it into text, so each case compares that final URL. The
 * account is given named hosts and signed in first, because the request builders take their
 * endpoints and credentials from it. URLs are compared as GBK bytes, so a change in parameter
 * order or encoding fails a case.
 */
#include "core/PlatformApi.h"
#include "support/SignedInAccount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <utility>

#include "base/Text.h"

namespace velquin {
namespace {

using namespace std::chrono_literals;

// Each service table entry gets a host of its own, so every URL shows which entry served it (the
// poll and withdraw entries share a port).
void useNamedHosts(test::SignedInAccount& s) {
    // The entries are assigned by position, so their order must follow the fields of the endpoint
    // table. A host in the wrong place would make requests appear to go to another service.
    s.deployment.endpoints = {"account:82", "project:83",  "user:85",      "take:81",        "release:107",
                              "poll:38123", "records:130", "sendsms:1780", "withdraw:38123", "recharge:16899"};
    // The password contains & and =, so the expected URLs show that credentials are put in as they
    // are, without percent-encoding.
    s.signInAs("demo01", "a&b=c");
}

TEST(PlatformApi, EveryMethodBuildsItsUrlInProtocolOrderWithItsTimeouts) {
    // Requests built from s.platform are expected to carry the hosts and credentials that
    // useNamedHosts sets on s.
    test::SignedInAccount s;
    useNamedHosts(s);
    // The empty referrer must still appear in the URL as "&Referee=", since empty fields are sent
    // and not left out.
    const api::Registration form{.userName = "newuser01",
                                 .password = "pw&123",
                                 .contactQq = "12345",
                                 .realName = gbk("张三"),
                                 .alipayAccount = "a@b.c",
                                 .referrerId = "",
                                 .securityQuestion = gbk("你喜欢的颜色？"),
                                 .securityAnswer = gbk("红色")};
    struct Case {
        api::Request request;
        std::string url;  // written in UTF-8; the URL text is its GBK form
        // Most cases rely on this default; only submitting an SMS states its own 5 s.
        std::chrono::milliseconds timeout = 15000ms;
    };
    // Most text goes out as raw GBK, but registration and project applications percent-encode
    // theirs from UTF-8, so 张 becomes %E5%BC%A0. Applications encode even plain digits: "106#107"
    // becomes %31%30%36%23%31%30%37. In SMS content a lone CR or LF becomes CR LF, and an existing
    // CR LF is not doubled. Optional parameters appear only when passed, so page 0 gives "&y=0"
    // while no page gives no y. A default filter still sends empty fields and loop=1.
    const Case cases[] = {
        {api::signInRequest(s.deployment.endpoints, {"", ""}), "http://account:82/sign/username=&password="},
        {api::registerAccountRequest(s.deployment.endpoints, form),
         "http://account:82/ZC/username=newuser01&password=pw&123&password1=pw&123&QQ=12345"
         "&Fullname=%E5%BC%A0%E4%B8%89&account=a@b.c&Referee="
         "&problem=%E4%BD%A0%E5%96%9C%E6%AC%A2%E7%9A%84%E9%A2%9C%E8%89%B2%EF%BC%9F&Answer=%E7%BA%A2%E8%89%B2&type=1"},
        {api::changePasswordRequest(s.platform, gbk("红色"), "new&pw"),
         "http://account:82/xg_mm/username=demo01&password=a&b=c&w=红色&p=new&pw"},
        {api::changeProfileRequest(s.platform, {gbk("红色"), "123456", gbk("张三"), "a@b.c"}),
         "http://account:82/xg_zl/username=demo01&password=a&b=c&w=红色&q=123456&z=张三&f=a@b.c"},
        {api::changeSecurityQuestionRequest(s.platform, {gbk("红色"), gbk("你的梦想是什么？"), gbk("飞")}),
         "http://account:82/xg_aq/username=demo01&password=a&b=c&w=红色&xt=你的梦想是什么？&w1=飞"},
        {api::balanceRequest(s.platform), "http://user:85/yh_gx/username=demo01&password=a&b=c"},
        {api::takeNumberRequest(s.platform, "1001", {}),
         "http://take:81/yh_qh/username=demo01&password=a&b=c&id=1001&operator=&region=&card=&loop=1"},
        {api::takeNumberRequest(s.platform, "1021", {"1", gbk("广东"), "2", "2"}, "13800130000"),
         "http://take:81/yh_qh/username=demo01&password=a&b=c&id=1021&operator=1&region=广东&card=2&loop=2"
         "&phone=13800130000"},
        {api::takeSpecifiedNumberRequest(s.platform, "1001", "13800130000"),
         "http://take:81/yh_qh/username=demo01&password=a&b=c&id=1001&phone=13800130000"},
        {api::releaseNumberRequest(s.platform, "1001", "13800130000"),
         "http://release:107/yh_sf/username=demo01&password=a&b=c&id=1001&phone=13800130000"},
        {api::blacklistNumberRequest(s.platform, "", ""),
         "http://release:107/yh_lh/username=demo01&password=a&b=c&id=&phone="},
        {api::pollSmsRequest(s.platform, "1001", "13800130000"),
         "http://poll:38123/yh_qm/username=demo01&password=a&b=c&id=1001&phone=13800130000"},
        {api::submitSmsRequest(s.platform, {"1021", "106900", "13800130000", gbk("退订 T&D")}),
         "http://sendsms:1780/fdx_tj/username=demo01&password=a&b=c&id=1021&send=106900&phone=13800130000"
         "&content=退订 T&D",
         5000ms},
        {api::submitSmsRequest(s.platform, {"1021", "106900", "13800130000", "a\nb\r\nc\rd\n\n"}),
         "http://sendsms:1780/fdx_tj/username=demo01&password=a&b=c&id=1021&send=106900&phone=13800130000"
         "&content=a\r\nb\r\nc\r\nd\r\n\r\n",
         5000ms},
        {api::listProjectsRequest(s.platform, ""),
         "http://project:83/liebiao_xm/username=demo01&password=a&b=c&lx=1&ss="},
        {api::listProjectsRequest(s.platform, gbk("外卖")),
         "http://project:83/liebiao_xm/username=demo01&password=a&b=c&lx=1&ss=外卖"},
        {api::listFavouritesRequest(s.platform), "http://project:83/xiangmu_ysc/username=demo01&password=a&b=c"},
        {api::listFavouritesRequest(s.platform, api::FavouritesForm::sendTab),
         "http://project:83/xiangmu_ysc/username=demo01&password=a&b=c&l=1"},
        {api::addFavouriteRequest(s.platform, "1021", gbk("解绑(发送号码:106#107)"), "1.00"),
         "http://project:83/xiangmu_shouchan/username=demo01&password=a&b=c&id=1021#c-解绑(发送号码:106#107)#c-1.00"},
        {api::removeFavouriteRequest(s.platform, "1021"),
         "http://project:83/xiangmu_qxsc/username=demo01&password=a&b=c&id=1021"},
        {api::applyReceiveProjectRequest(s.platform, gbk("云盘"), gbk("验证码1\r\n")),
         "http://project:83/sq_dx/username=demo01&password=a&b=c&m=%E4%BA%91%E7%9B%98"
         "&dx=%E9%AA%8C%E8%AF%81%E7%A0%81%31%0D%0A&l=1"},
        {api::applySendProjectRequest(s.platform, gbk("云盘"), "106#107"),
         "http://project:83/sq_dx/username=demo01&password=a&b=c&m=%E4%BA%91%E7%9B%98&hm=%31%30%36%23%31%30%37&l=2"},
        {api::dockingListRequest(s.platform), "http://user:85/yh_zs_lb/username=demo01&password=a&b=c"},
        {api::joinDockingRequest(s.platform, "ZS0123456789AB"),
         "http://user:85/yh_zs_jr/username=demo01&password=a&b=c&d=ZS0123456789AB"},
        {api::deleteDockingRequest(s.platform, "ZS0123456789AB"),
         "http://user:85/yh_zs_sc/username=demo01&password=a&b=c&d=ZS0123456789AB"},
        {api::toggleDockingRequest(s.platform, "ZS0123456789AB"),
         "http://user:85/yh_zs_fhzt/username=demo01&password=a&b=c&d=ZS0123456789AB"},
        {api::publicDockingListRequest(s.platform), "http://user:85/yh_zs_gk_lb/username=demo01&password=a&b=c"},
        {api::smsRecordsRequest(s.platform), "http://records:130/yh_mx/username=demo01&password=a&b=c"},
        {api::smsRecordsRequest(s.platform, 3), "http://records:130/yh_mx/username=demo01&password=a&b=c&y=3"},
        {api::searchSmsRecordsRequest(s.platform, ""), "http://records:130/yh_mx_s/username=demo01&password=a&b=c&n="},
        {api::searchSmsRecordsRequest(s.platform, "1001", 0),
         "http://records:130/yh_mx_s/username=demo01&password=a&b=c&n=1001&y=0"},
        {api::referralRecordsRequest(s.platform, 2), "http://records:130/tj_mx/username=demo01&password=a&b=c&y=2"},
        {api::searchReferralRecordsRequest(s.platform, "138"),
         "http://records:130/tj_mx_s/username=demo01&password=a&b=c&n=138"},
        {api::withdrawalRecordsRequest(s.platform), "http://records:130/tx_mx/username=demo01&password=a&b=c"},
        {api::rechargeRecordsRequest(s.platform), "http://records:130/cz_mx/username=demo01&password=a&b=c"},
        {api::transferAccountRequest(s.platform), "http://recharge:16899/cx/username=demo01&password=a&b=c"},
        {api::qrRechargeRequest(s.platform, "10.50"),
         "http://recharge:16899/sc/username=demo01&password=a&b=c&j=10.50"},
        {api::submitTradeNumberRequest(s.platform, "20180101200030011100165218110000 "),
         "http://poll:38123/cz_tj/username=demo01&password=a&b=c&d=20180101200030011100165218110000 "},
        {api::withdrawRequest(s.platform, "10"), "http://withdraw:38123/tj/username=demo01&password=a&b=c&j=10"},
    };
    for (const auto& c : cases) {
        // The UTF-8 form of the URL names the failing case readably; the GBK form would not.
        SCOPED_TRACE(c.url);
        const api::Request& r = c.request;
        // Converting the whole expected URL is enough for both encodings: percent-encoded parts
        // are ASCII, which GBK leaves unchanged.
        EXPECT_EQ(buildApiUrl(r.endpoint, r.method, r.credentials, r.params).text, gbk(c.url));
        // All four phases share one limit per request, so a builder that sets only some of them
        // fails here.
        EXPECT_EQ(r.timeouts.resolve, c.timeout);
        EXPECT_EQ(r.timeouts.connect, c.timeout);
        EXPECT_EQ(r.timeouts.send, c.timeout);
        EXPECT_EQ(r.timeouts.receive, c.timeout);
    }
}

TEST(PlatformApi, UpdateHostFiles) {
    test::SignedInAccount s;
    useNamedHosts(s);
    // The update files have a host of their own. The named service hosts are set as well, so an
    // address built from the endpoint table would show up at once.
    s.deployment.updateHost = "updates.example:8080";
    EXPECT_EQ(api::versionFileUrl(s.deployment), "http://updates.example:8080/yh.txt");
    EXPECT_EQ(api::updatePackageUrl(s.deployment), "http://updates.example:8080/ky.zip");
    EXPECT_EQ(api::updateSignatureUrl(s.deployment), "http://updates.example:8080/ky.zip.sig");
}

// A balance needs two fields, and extra ones are ignored. An empty last field does not count:
// "5.00|" has one field and gives no result, while "||" has two empty ones and is accepted. The
// reply of two million separators must give the same two empty fields.
TEST(PlatformApi, TheBalanceReaderTakesTheTwoLeadingFields) {
    struct Case {
        std::string reply;
        std::optional<std::pair<std::string, std::string>> fields;
    };
    const Case cases[] = {
        {"12.50|3.00", std::pair{"12.50", "3.00"}},
        {"12.50|3.00|9|9", std::pair{"12.50", "3.00"}},
        {"||", std::pair{"", ""}},
        {std::string(2'000'000, '|'), std::pair{"", ""}},
        {"0", std::nullopt},
        {"5.00|", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // Cut to 40 bytes so that the reply of two million separators does not flood the output.
        SCOPED_TRACE(c.reply.substr(0, 40));
        const auto read = api::readBalanceReply(c.reply);
        // Must be fatal: if only one side held a value, the comparisons below would read an empty
        // optional.
        ASSERT_EQ(read.has_value(), c.fields.has_value());
        // Both sides are empty here, as just checked, so there are no fields left to compare.
        if (!read) continue;
        EXPECT_EQ(read->balance, c.fields->first);
        EXPECT_EQ(read->withdrawable, c.fields->second);
    }
}

}  // namespace
}  // namespace velquin
