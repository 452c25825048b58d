/*
 * Builds the list of projects from the seed, can pad it with made-up ones, and looks projects up
 * by ID. Seeded and made-up projects both enter through add, which keeps IDs strictly ascending;
 * the binary search in find relies on that order. Favourites are checked against the finished
 * list, so they load after the projects.
 */
#include "Catalogue.h"

#include <algorithm>
#include <array>

#include "State.h"
#include "base/Text.h"

namespace velquin::sim {

bool Project::isSend() const {
    static const std::string marker = gbk("发送号码");
    return text::contains(name, marker);
}

std::string Project::price() const {
    return formatMoney(priceCents);
}

const Project* Catalogue::find(int id) const {
    // The first project whose ID is not below id; it may be a later one or the end, hence the
    // check that follows.
    const auto it = std::lower_bound(projects.begin(), projects.end(), id,
                                     [](const Project& p, int wanted) { return p.id < wanted; });
    return it != projects.end() && it->id == id ? &*it : nullptr;
}

bool Catalogue::add(Project project) {
    if (!projects.empty() && project.id <= projects.back().id) return false;
    projects.push_back(std::move(project));
    return true;
}

void loadCatalogue(const SeedFile& seed, State& state) {
    std::vector<Project> seeded;
    for (const auto& section : seed.sections) {
        if (section.kind != "project") continue;
        Project project;
        project.id = static_cast<int>(text::toInt(section.name));
        project.name = section.value("name");
        project.priceCents = parseMoney(section.value("price", "1.00"));
        project.smsTemplate = section.value("template");
        if (project.id > 0) seeded.push_back(std::move(project));
    }
    // Sections may come in any order, but add refuses an ID that is not above the last, so
    // unsorted projects would be lost. Of several with the same ID, one gets in.
    std::sort(seeded.begin(), seeded.end(), [](const Project& a, const Project& b) { return a.id < b.id; });
    for (auto& project : seeded) state.catalogue.add(std::move(project));

    for (const auto& section : seed.sections) {
        if (section.kind != "favourites") continue;
        const Account* account = state.findAccount(section.name);
        if (!account) continue;
        auto& favourites = state.catalogue.favouritesOf(account->id);
        for (const auto& id : text::cut(section.value("ids"), ",")) {
            const int projectId = static_cast<int>(text::toInt(id));
            // IDs without a project are dropped; the rest keep the order of the seed.
            if (state.catalogue.find(projectId)) favourites.push_back(projectId);
        }
    }
}

void growCatalogue(Catalogue& catalogue, std::size_t total) {
    static const std::array<std::string, 24> kFirst = {
        gbk("云帆"), gbk("星辰"), gbk("蓝海"), gbk("青禾"), gbk("金桥"), gbk("银杏"), gbk("紫藤"), gbk("白鹭"),
        gbk("赤兔"), gbk("墨竹"), gbk("朝阳"), gbk("晨曦"), gbk("远山"), gbk("清泉"), gbk("飞鸿"), gbk("锦鲤"),
        gbk("松涛"), gbk("橙光"), gbk("雪松"), gbk("海棠"), gbk("天马"), gbk("凌云"), gbk("北辰"), gbk("南风")};
    static const std::array<std::string, 20> kSecond = {
        gbk("科技"), gbk("网络"), gbk("商城"), gbk("游戏"), gbk("金融"), gbk("出行"), gbk("外卖"),
        gbk("视频"), gbk("音乐"), gbk("阅读"), gbk("社区"), gbk("直播"), gbk("教育"), gbk("医疗"),
        gbk("旅游"), gbk("物流"), gbk("招聘"), gbk("租房"), gbk("健身"), gbk("理财")};
    static const std::array<std::string, 6> kAction = {gbk("注册"),     gbk("登录"),     gbk("找回密码"),
                                                       gbk("绑定手机"), gbk("实名认证"), gbk("")};
    static const std::array<std::int64_t, 8> kPrices = {30, 50, 80, 100, 120, 150, 200, 300};

    // Starting above the last ID and counting up makes every add succeed, which the loop needs in
    // order to end.
    int id = catalogue.projects.empty() ? 1001 : catalogue.projects.back().id + 1;
    while (catalogue.projects.size() < total) {
        const auto n = static_cast<std::size_t>(id);
        Project project;
        project.id = id;
        // The ID works as a mixed-radix number, so the same ID gives the same name. For 1001: 1001
        // % 24 = 17, 41 % 20 = 1 and 2 % 6 = 2, giving "橙光网络找回密码".
        project.name = kFirst[n % kFirst.size()] + kSecond[(n / kFirst.size()) % kSecond.size()] +
                       kAction[(n / (kFirst.size() * kSecond.size())) % kAction.size()];
        // The suffix holds the marker isSend looks for. The tail stays within 1000 to 9999, so
        // four digits: ID 1008 gives 2008 and "(发送号码:10692008#10652008)".
        if (n % 12 == 0) {
            const std::string tail = std::to_string(1000 + n % 9000);
            project.name += gbk("(发送号码:1069") + tail + "#1065" + tail + ")";
        }
        project.priceCents = kPrices[(n / 7) % kPrices.size()];
        catalogue.add(std::move(project));
        ++id;
    }
}

}  // namespace velquin::sim
