// The project port: the catalogue, favourites and project applications.
#include <algorithm>
#include <string>

#include "Methods.h"
#include "base/Text.h"

namespace velquin::sim {

namespace {

// Replies end each record with kRecordEnd and part its fields with kFieldSep. addFavourite cuts
// the client's id at the same kFieldSep, so a change here affects both directions.
const std::string kRecordEnd = "#c+";
const std::string kFieldSep = "#c-";

// Field 3 tells the kinds apart the way applications do: 1 receive, 2 send.
void appendRecord(std::string& out, const Project& project, const char* favourite) {
    out += std::to_string(project.id) + kFieldSep + project.name + kFieldSep + project.price() + kFieldSep +
           (project.isSend() ? "2" : "1");
    // nullptr leaves the fifth field out. listProjects passes "1" or "0" and gets five fields,
    // while listFavourites passes nullptr and gets four, since each of its entries is a favourite
    // anyway.
    if (favourite) out += kFieldSep + favourite;
    out += kRecordEnd;
}

bool isFavourite(const std::vector<int>& favourites, int id) {
    return std::find(favourites.begin(), favourites.end(), id) != favourites.end();
}

// Spaces never count when names are compared: the client removes them from every reply.
bool sameName(std::string_view a, std::string_view b) {
    return text::removeSpaces(a) == text::removeSpaces(b);
}

std::string listProjects(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return gbk("用户名或密码错误");
    // Spaces go from the query here and from the names below, so "a b" finds a project called
    // "ab". A query of nothing but spaces becomes empty and lists the whole catalogue.
    const std::string query = text::removeSpaces(call.param("ss"));
    const auto& favourites = state.catalogue.favouritesOf(account->id);
    std::string out;
    for (const Project& project : state.catalogue.projects) {
        // An ID must match in full, a name only in part: query "12" keeps project 12 and each
        // project with "12" in its name, but drops project 123 unless its name contains "12" too.
        if (!query.empty() && std::to_string(project.id) != query &&
            !text::contains(text::removeSpaces(project.name), query))
            continue;
        appendRecord(out, project, isFavourite(favourites, project.id) ? "1" : "0");
    }
    return out;
}

// "l=1" asks for the send projects alone (the send tab's favourites).
std::string listFavourites(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return gbk("用户名或密码错误");
    const bool sendOnly = call.param("l") == "1";
    std::string out;
    // addFavourite appends, so the reply lists the favourites in the order they were added.
    for (const int id : state.catalogue.favouritesOf(account->id)) {
        const Project* project = state.catalogue.find(id);
        // A favourite whose ID the catalogue does not find is passed over here but stays in the
        // user's list.
        if (project && (!sendOnly || project->isSend())) appendRecord(out, *project, nullptr);
    }
    return out;
}

// id = ID "#c-" name "#c-" price: all three must describe the listed project.
std::string addFavourite(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return gbk("用户名或密码错误");
    const auto parts = text::cut(call.param("id"), kFieldSep);
    if (parts.size() != 3) return gbk("收藏失败，项目信息不完整");
    const Project* project = state.catalogue.find(static_cast<int>(text::toInt(parts[0])));
    // Comparing the printed ID with the text sent refuses forms such as "07", which might
    // otherwise parse to an existing project.
    if (!project || std::to_string(project->id) != parts[0]) return gbk("收藏失败，项目不存在");
    // The name is compared without its spaces, but the price must equal the text of price()
    // exactly. A client that still shows an earlier price is therefore refused.
    if (!sameName(project->name, parts[1]) || project->price() != parts[2]) return gbk("收藏失败，项目信息不符");
    auto& favourites = state.catalogue.favouritesOf(account->id);
    // This keeps each ID in the list once, which is why removeFavourite can stop at the first
    // match.
    if (isFavourite(favourites, project->id)) return gbk("该项目已在收藏列表中");
    favourites.push_back(project->id);
    return gbk("收藏成功");
}

std::string removeFavourite(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return gbk("用户名或密码错误");
    auto& favourites = state.catalogue.favouritesOf(account->id);
    const std::string id = call.param("id");
    // Each stored ID is printed and compared as text, so malformed input simply matches nothing
    // and needs no parsing.
    const auto it = std::find_if(favourites.begin(), favourites.end(),
                                 [&](int favourite) { return std::to_string(favourite) == id; });
    if (it == favourites.end()) return gbk("取消收藏失败，该项目不在收藏列表中");
    favourites.erase(it);
    return gbk("取消收藏成功");
}

// Send numbers: digits, several joined by "#".
bool wellFormedSendNumbers(std::string_view numbers) {
    const auto parts = text::cut(numbers, "#");
    // A trailing "#" is refused here explicitly, whatever cut makes of the empty piece after it.
    if (parts.empty() || numbers.back() == '#') return false;
    // Each piece needs 3 to 20 ASCII digits: "123#45678" passes, while "12#45678" fails on its
    // first piece.
    return std::all_of(parts.begin(), parts.end(), [](const std::string& n) {
        return n.size() >= 3 && n.size() <= 20 &&
               std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; });
    });
}

// The application is filled in and checked step by step, but it reaches the state only at the
// final push_back, so a refusal at any point leaves the catalogue as it was.
std::string applyForProject(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return gbk("用户名或密码错误");
    Application application;
    application.accountId = account->id;
    application.name = call.param("m");
    const std::string kind = call.param("l");
    if (text::removeSpaces(application.name).empty()) return gbk("申请失败，项目名称不能为空");
    // The kind decides which extra field is read: "1" (receive) needs an SMS template, "2" (send)
    // needs send numbers. Any other value, an empty one included, is refused.
    if (kind == "1") {
        application.smsTemplate = call.param("dx");
        if (text::removeSpaces(application.smsTemplate).empty()) return gbk("申请失败，短信模板不能为空");
    } else if (kind == "2") {
        application.send = true;
        application.sendNumbers = call.param("hm");
        if (!wellFormedSendNumbers(application.sendNumbers)) return gbk("申请失败，发送号码格式不正确");
    } else {
        return gbk("申请失败，项目类型不正确");
    }
    const auto& projects = state.catalogue.projects;
    const auto& pending = state.catalogue.applications;
    // Catalogue names are compared by the part before "(", so an application for "Foo" is refused
    // when "Foo(2)" is listed. Pending applications are compared by their whole name, which stops
    // a second application for the same project.
    if (std::any_of(projects.begin(), projects.end(),
                    [&](const Project& p) { return sameName(text::before(p.name, "("), application.name); }) ||
        std::any_of(pending.begin(), pending.end(),
                    [&](const Application& a) { return sameName(a.name, application.name); }))
        return gbk("申请失败，该项目已存在");
    // The application joins the pending list, not the projects, so listProjects does not show it.
    // It has been moved from and must not be read after this.
    state.catalogue.applications.push_back(std::move(application));
    return gbk("审核中");
}

}  // namespace

// The names on the left are what requests carry; the client must use exactly these.
void addCatalogueMethods(MethodTable& table) {
    table.add("liebiao_xm", listProjects);
    table.add("xiangmu_ysc", listFavourites);
    table.add("xiangmu_shouchan", addFavourite);
    table.add("xiangmu_qxsc", removeFavourite);
    table.add("sq_dx", applyForProject);
}

}  // namespace velquin::sim
