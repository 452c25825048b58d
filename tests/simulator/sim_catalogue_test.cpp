// The catalogue against the simulator through the client's own ApiClient: the list, search,
// favourites (with the "#c-" joined id intact on the wire), applications and a large catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Simulator.h"
#include "base/Text.h"
#include "core/ApiClient.h"
#include "core/ProjectEntry.h"
#include "core/ReceiveRules.h"
#include "core/UrlEncode.h"
#include "support/TestSupport.h"

namespace velquin {
namespace {

// Drives the simulator's project port with the demo account and checks the replies both as raw
// text and through the client's parsers. A request goes from the fixture's helpers through
// ApiClient to the simulator; the reply is then cut into entries or turned into the items a tab
// lists. Where the reply alone is not enough, the tests look into the simulator's request log or
// its state. The fixture's simulator is shared by its tests and reset before each, while the large
// catalogue gets a simulator of its own.
const Credentials kDemo{"demo01", "demo123456"};

// Keeps order and duplicates, so comparing the result checks the sequence of the entries and not
// just which ones are there.
std::vector<std::string> idsOf(const std::vector<ProjectEntry>& entries) {
    std::vector<std::string> ids;
    for (const auto& e : entries) ids.push_back(e.id);
    return ids;
}

// Both ends are included: 1021 to 1028 gives eight ids.
std::vector<std::string> idRange(int first, int last) {
    std::vector<std::string> ids;
    for (int id = first; id <= last; ++id) ids.push_back(std::to_string(id));
    return ids;
}

// One simulator serves all tests of the fixture, and reset() undoes what the previous test
// changed, such as added favourites or applications. The client is a plain member, so each test
// gets a new one.
class CatalogueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sim::SimOptions options;
        options.seedFile = VELQUIN_SIM_SEED;
        s_sim = new sim::Simulator(options);
        ASSERT_TRUE(s_sim->start());
    }
    static void TearDownTestSuite() {
        delete s_sim;
        s_sim = nullptr;
    }
    void SetUp() override { s_sim->reset(); }

    ApiReply project(const std::string& method, const std::vector<ApiParam>& params = {}) {
        return m_client.call("127.0.0.1:" + std::to_string(s_sim->ports().project), method, kDemo, params);
    }
    // An empty search asks for the whole list. The record size passed to the parser must fit the
    // method: list records have five fields, favourites four.
    std::vector<ProjectEntry> list(const std::string& search) {
        return parseCatalogue(project("liebiao_xm", {{"lx", "1"}, {"ss", search}}).text, kListRecordFields);
    }
    // With the extra parameter l=1 the simulator returns only the favourites that are send
    // projects; without it, both kinds.
    std::vector<ProjectEntry> favourites(bool sendOnly = false) {
        return parseCatalogue(
            project("xiangmu_ysc", sendOnly ? std::vector<ApiParam>{{"l", "1"}} : std::vector<ApiParam>{}).text,
            kFavouriteRecordFields);
    }

    static sim::Simulator* s_sim;
    ApiClient m_client;
};
sim::Simulator* CatalogueTest::s_sim = nullptr;

TEST_F(CatalogueTest, TheWholeListWithKindsPricesAndFavouriteFlags) {
    const ApiReply reply = project("liebiao_xm", {{"lx", "1"}, {"ss", ""}});
    // The last record is closed by the separator too, and the parser must not make an empty 31st
    // entry of what follows it.
    EXPECT_TRUE(reply.text.ends_with("#c+"));
    const auto entries = parseCatalogue(reply.text, kListRecordFields);
    ASSERT_EQ(idsOf(entries), idRange(1001, 1030));

    const std::vector<std::string> favourite{"1001", "1002", "1003", "1006", "1011", "1021", "1022"};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(e.fieldCount, 5u);
        // Comparing the ids as strings works here because all of them have four digits.
        const bool send = e.id >= "1021" && e.id <= "1028";
        EXPECT_EQ(e.isSendProject(), send);
        EXPECT_EQ(e.extra, send ? "2" : "1");
        // A send project carries its numbers inside its name, so finding numbers there has to
        // agree with the kind for each entry.
        EXPECT_EQ(!sendNumbersOf(e.name).empty(), send);
        EXPECT_EQ(e.isMarkedFavourite(), std::count(favourite.begin(), favourite.end(), e.id) == 1);
    }
    // Turns an id into an index, which holds because the ids were just checked to run from 1001
    // without a gap: 1011 is entry 10.
    const auto byId = [&](int id) { return entries[static_cast<std::size_t>(id - 1001)]; };
    EXPECT_EQ(byId(1001).name, gbk("青橙外卖"));
    EXPECT_EQ(byId(1001).price, "0.50");
    EXPECT_EQ(byId(1011).name, gbk("Steam社区"));
    EXPECT_EQ(byId(1012).name, gbk("鲸鱼直播"));
    EXPECT_EQ(byId(1013).price, "8.00");
    EXPECT_EQ(sendProjectDisplayName(byId(1021).name), gbk("星河出行"));
    EXPECT_EQ(sendNumbersOf(byId(1021).name), (std::vector<std::string>{"1069012345", "1069054321"}));
    EXPECT_EQ(sendNumbersOf(byId(1026).name).size(), 3u);
}

TEST_F(CatalogueTest, SearchByIdOrNamePart) {
    struct Case {
        std::string search;
        std::vector<std::string> ids;
    };
    // A space inside the search text makes no difference to the match. Searching for the words in
    // front of the numbers finds all eight send projects, because those words are part of their
    // names.
    const Case cases[] = {
        {"1003", {"1003"}},
        {gbk("外卖"), {"1001", "1022"}},
        {gbk("青橙 外卖"), {"1001", "1022"}},
        {gbk("Steam社区"), {"1011"}},
        {gbk("鲸鱼直播"), {"1012"}},
        {gbk("发送号码"), idRange(1021, 1028)},
        {gbk("不存在的项目"), {}},
        {"9999", {}},
    };
    for (const auto& c : cases) {
        // Converted to UTF-8 so that a failure message shows readable text instead of GBK bytes.
        SCOPED_TRACE(text::gbkToUtf8(c.search));
        EXPECT_EQ(idsOf(list(c.search)), c.ids);
    }
    // What the receive tab makes of a search that also finds a send project.
    const std::string reply = project("liebiao_xm", {{"lx", "1"}, {"ss", gbk("外卖")}}).text;
    // The search finds 1001 and 1022, but 1022 is a send project, so the receive tab is left with
    // one item.
    EXPECT_EQ(projectListing(NumberTab::receive, ProjectSource::search, reply).items,
              (std::vector<std::string>{"[1001]" + gbk("青橙外卖 - {价格}：0.50")}));
}

TEST_F(CatalogueTest, FavouritesAddAndRemoveWithTheJoinedIdIntact) {
    // The id parameter carries id, name and price joined by the same mark that separates fields in
    // a reply. Its # would start a URL fragment if it went out unescaped.
    const std::string joined = "1005#c-" + gbk("誠信商城") + "#c-1.00";
    struct Step {
        std::string method;
        std::string id;
        std::string reply;
    };
    // The steps build on each other and must stay in this order: the second add is refused because
    // the first one worked, and the second removal of 1002 because it is already gone.
    const Step steps[] = {
        {"xiangmu_shouchan", joined, gbk("收藏成功")},
        {"xiangmu_shouchan", joined, gbk("该项目已在收藏列表中")},
        // Names as the client lists them, spaces removed.
        {"xiangmu_shouchan", "1012#c-" + gbk("鲸鱼直播") + "#c-0.90", gbk("收藏成功")},
        {"xiangmu_shouchan", "1004#c-" + gbk("云朵网盘"), gbk("收藏失败，项目信息不完整")},
        {"xiangmu_shouchan", "1004", gbk("收藏失败，项目信息不完整")},
        {"xiangmu_shouchan", "1004#c-" + gbk("别的名字") + "#c-0.80", gbk("收藏失败，项目信息不符")},
        {"xiangmu_shouchan", "1004#c-" + gbk("云朵网盘") + "#c-0.50", gbk("收藏失败，项目信息不符")},
        {"xiangmu_shouchan", "9999#c-x#c-1.00", gbk("收藏失败，项目不存在")},
        {"xiangmu_shouchan", "1023#c-" + gbk("云朵网盘解绑(发送号码:106900112233)") + "#c-1.00", gbk("收藏成功")},
        {"xiangmu_qxsc", "1002", gbk("取消收藏成功")},
        {"xiangmu_qxsc", "1002", gbk("取消收藏失败，该项目不在收藏列表中")},
        {"xiangmu_qxsc", "", gbk("取消收藏失败，该项目不在收藏列表中")},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.method + " " + text::gbkToUtf8(step.id));
        // Leaves only this step's request in the log, so that the single entry below is certain to
        // belong to it.
        s_sim->clearRequests();
        const ApiReply reply = project(step.method, {{"id", step.id}});
        EXPECT_EQ(reply.text, step.reply);
        // Success is read from the text: it needs the word for success and must not hold the word
        // for failure. The reply that a project is already a favourite has neither, so it does not
        // count as success.
        EXPECT_EQ(reply.succeeded(), step.reply.find(gbk("成功")) != std::string::npos &&
                                         step.reply.find(gbk("失败")) == std::string::npos);
        const auto log = s_sim->requests();
        ASSERT_EQ(log.size(), 1u);
        ASSERT_EQ(log[0].params.size(), 3u);
        // The first two parameters are the account's name and password. The third must equal the
        // joined id exactly, with nothing cut off at the # and nothing split into further
        // parameters.
        EXPECT_EQ(log[0].params[2], (std::pair<std::string, std::string>{"id", step.id}));
    }

    // The seven seeded favourites without 1002, followed by the three new ones in the order they
    // were added.
    const std::vector<std::string> all{"1001", "1003", "1006", "1011", "1021", "1022", "1005", "1012", "1023"};
    EXPECT_EQ(idsOf(favourites()), all);
    EXPECT_EQ(idsOf(favourites(true)), (std::vector<std::string>{"1021", "1022", "1023"}));
    for (const auto& e : favourites()) EXPECT_EQ(e.fieldCount, 4u);

    // The receive tab lists the newest favourite first and leaves out send projects: from the nine
    // above, 1023, 1022 and 1021 drop out and the other six appear in reverse.
    const auto items = projectListing(NumberTab::receive, ProjectSource::favourites, project("xiangmu_ysc").text).items;
    std::vector<std::string> itemIds;
    for (const auto& item : items) itemIds.push_back(std::to_string(projectIdOfItem(item)));
    EXPECT_EQ(itemIds, (std::vector<std::string>{"1012", "1005", "1011", "1006", "1003", "1001"}));
    EXPECT_EQ(items.front(), "[1012]" + gbk("鲸鱼直播 - {价格}：0.90"));

    EXPECT_TRUE(list("1005").at(0).isMarkedFavourite());
    EXPECT_FALSE(list("1002").at(0).isMarkedFavourite());
}

TEST_F(CatalogueTest, FavouritesOfAnAccountWithoutAnyLeaveThePlaceholder) {
    // This password is made of characters that mean something in a URL. An empty reply instead of
    // the login error shows that it arrived whole.
    const ApiReply reply =
        m_client.call("127.0.0.1:" + std::to_string(s_sim->ports().project), "xiangmu_ysc", {"amp01", "a&b=c#d%"});
    EXPECT_EQ(reply.text, "");
    EXPECT_EQ(projectListing(NumberTab::receive, ProjectSource::favourites, reply.text).items,
              std::vector<std::string>{noProjectItem(NumberTab::receive, ProjectSource::favourites)});
    const ApiReply refused =
        m_client.call("127.0.0.1:" + std::to_string(s_sim->ports().project), "xiangmu_ysc", {"demo01", "wrong"});
    EXPECT_EQ(refused.text, gbk("用户名或密码错误"));
    // An error text in place of a listing has to give no entries, or it would be shown as a
    // project.
    EXPECT_TRUE(parseCatalogue(refused.text, kFavouriteRecordFields).empty());
}

TEST_F(CatalogueTest, ApplicationsAreUnderReviewWhenWellFormed) {
    const std::string review = gbk("审核中");
    const auto receive = [](const std::string& name, const std::string& tpl) {
        return std::vector<ApiParam>{{"m", urlEncodeUtf8(name), true}, {"dx", urlEncodeUtf8(tpl), true}, {"l", "1"}};
    };
    const auto send = [](const std::string& name, const std::string& numbers) {
        return std::vector<ApiParam>{
            {"m", urlEncodeUtf8(name), true}, {"hm", urlEncodeUtf8(numbers), true}, {"l", "2"}};
    };
    // The line break and the brackets are there to be carried through the encoding; the stored
    // template is compared with this text at the end.
    const std::string tpl = gbk("【新项目】验证码 1234\r\n第二行");
    struct Case {
        const char* what;
        std::vector<ApiParam> params;
        std::string reply;
    };
    // Order matters here too. The third row is refused only because the first was accepted, while
    // the name used in the later rows never gets accepted and can therefore be used again. The
    // listed send project clashes by its bare name, although its listed name also carries the
    // numbers. The name of spaces mixes an ordinary space with a full-width one.
    const Case cases[] = {
        {"receive", receive(gbk("新项目"), tpl), review},
        {"send, two numbers", send(gbk("新发送项目"), "10690001#10690002"), review},
        {"the same name again", receive(gbk("新项目"), tpl), gbk("申请失败，该项目已存在")},
        {"a listed project", receive(gbk("青橙外卖"), tpl), gbk("申请失败，该项目已存在")},
        {"a listed send project", send(gbk("星河出行"), "10690001"), gbk("申请失败，该项目已存在")},
        {"empty name", receive("", tpl), gbk("申请失败，项目名称不能为空")},
        {"name of spaces", receive(gbk(" 　"), tpl), gbk("申请失败，项目名称不能为空")},
        {"empty template", receive(gbk("另一个"), ""), gbk("申请失败，短信模板不能为空")},
        {"numbers as in the hint", send(gbk("另一个"), "106**"), gbk("申请失败，发送号码格式不正确")},
        {"a trailing #", send(gbk("另一个"), "10690001#"), gbk("申请失败，发送号码格式不正确")},
        {"no numbers", send(gbk("另一个"), ""), gbk("申请失败，发送号码格式不正确")},
        {"no kind", {{"m", urlEncodeUtf8(gbk("另一个")), true}}, gbk("申请失败，项目类型不正确")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(project("sq_dx", c.params).text, c.reply);
    }
    s_sim->withState([&](sim::State& state) {
        // Of the twelve applications only the first two were stored; a refused one leaves nothing
        // behind.
        ASSERT_EQ(state.catalogue.applications.size(), 2u);
        EXPECT_EQ(state.catalogue.applications[0].smsTemplate, tpl);
        EXPECT_FALSE(state.catalogue.applications[0].send);
        EXPECT_EQ(state.catalogue.applications[1].sendNumbers, "10690001#10690002");
    });
}

// The template query reads the database seed; the SMS the simulator sends must be those templates.
TEST_F(CatalogueTest, ProjectsMatchTheDatabaseSeed) {
    const auto sql = test::readFile(std::filesystem::path(VELQUIN_SIM_SEED).parent_path() / "db_seed.sql");
    // Matches rows of exactly three quoted values, id, name and template, none of which may
    // contain a quote.
    const std::regex row(R"(\('(\d+)', '([^']*)', '([^']*)'\))");
    std::set<int> seen;
    for (auto it = std::sregex_iterator(sql.begin(), sql.end(), row); it != std::sregex_iterator(); ++it) {
        const int id = std::stoi((*it)[1]);
        if (!seen.insert(id).second) continue;  // the simulator sends the first row's template
        SCOPED_TRACE(id);
        s_sim->withState([&](sim::State& state) {
            const sim::Project* project = state.catalogue.find(id);
            // A failed assertion leaves only this lambda, so the loop still goes on to the next
            // row.
            ASSERT_NE(project, nullptr);
            EXPECT_EQ(project->name, gbk((*it)[2].str()));
            EXPECT_EQ(project->smsTemplate, gbk((*it)[3].str()));
        });
    }
    // Without this check, a missing file or a changed row format would give no matches and the
    // test would pass having compared nothing.
    EXPECT_EQ(seen, (std::set<int>{1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010}));
}

// Needs its own simulator because the catalogue size is set when the simulator is built.
TEST(LargeCatalogue, AHundredThousandProjectsListAndSearch) {
    sim::SimOptions options;
    options.seedFile = VELQUIN_SIM_SEED;
    options.controlPort = -1;
    options.catalogueSize = 100000;
    sim::Simulator simulator(options);
    ASSERT_TRUE(simulator.start());
    ApiClient client;
    const std::string endpoint = "127.0.0.1:" + std::to_string(simulator.ports().project);

    const auto entries =
        parseCatalogue(client.call(endpoint, "liebiao_xm", kDemo, {{"lx", "1"}, {"ss", ""}}).text, kListRecordFields);
    ASSERT_EQ(entries.size(), 100000u);
    EXPECT_EQ(entries.front().id, "1001");
    // 100000 ids counted from 1001 end at 101000.
    EXPECT_EQ(entries.back().id, "101000");
    const auto sends = std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.isSendProject(); });
    // About one project in twelve is a send project, some 8333 of them; the bounds allow 7693 to
    // 9089.
    EXPECT_GT(sends, 100000 / 13);
    EXPECT_LT(sends, 100000 / 11);

    // This id lies far beyond the thirty seeded projects, so the search has to cover the generated
    // ones as well.
    const auto found = parseCatalogue(client.call(endpoint, "liebiao_xm", kDemo, {{"lx", "1"}, {"ss", "87654"}}).text,
                                      kListRecordFields);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, "87654");
}

}  // namespace
}  // namespace velquin
