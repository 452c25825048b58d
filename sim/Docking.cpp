/*
 * Loads the docking offers and who joined them from the seed, pads the public offers with made-up
 * ones, and writes an offer as a record. Offers borrow missing details from their project, and
 * joined codes are checked against the offers, so catalogue and accounts must be loaded first.
 */
#include "Docking.h"

#include <algorithm>
#include <cstdio>

#include "State.h"
#include "base/Text.h"

namespace velquin::sim {

const DockingOffer* Docking::find(std::string_view code) const {
    for (const auto& offer : offers)
        if (offer.code == code) return &offer;
    return nullptr;
}

// The state text comes first, then eight fields, each preceded by "#c-", so a record starts like
// "正常#c-ZSGEN000000001#c-". The order of the list is the order in the record.
std::string Docking::record(const DockingOffer& offer, bool active) {
    static const std::string activeText = gbk("正常");
    static const std::string pausedText = gbk("暂停");
    std::string r = active ? activeText : pausedText;
    for (const std::string& field :
         {offer.code, offer.projectName, formatMoney(offer.priceCents), std::to_string(offer.projectId),
          std::to_string(offer.supply), offer.merchant, offer.createdOn, std::string(offer.listedPublicly ? "1" : "0")})
        r += "#c-" + field;
    return r;
}

void loadDocking(const SeedFile& seed, State& state) {
    for (const auto& section : seed.sections) {
        if (section.kind != "docking" || section.name.empty()) continue;
        DockingOffer offer;
        offer.code = section.name;
        offer.projectId = static_cast<int>(text::toInt(section.value("project")));
        const Project* project = state.catalogue.find(offer.projectId);
        // A name or price missing from the seed comes from the project; with no such project they
        // are empty and "1.00".
        offer.projectName = section.value("name", project ? std::string_view(project->name) : std::string_view());
        offer.priceCents = parseMoney(section.value("price", project ? project->price() : std::string("1.00")));
        offer.supply = static_cast<int>(text::toInt(section.value("supply", "100")));
        offer.merchant = section.value("merchant", "shop01");
        offer.createdOn = section.value("created", "2026-03-01");
        offer.listedPublicly = section.value("public") == "1";
        state.docking.offers.push_back(std::move(offer));
    }
    // A second pass, so that an account may join an offer whose section stands later in the seed.
    for (const auto& section : seed.sections) {
        if (section.kind != "joined") continue;
        const Account* account = state.findAccount(section.name);
        if (!account) continue;
        const auto paused = text::cut(section.value("paused"), ",");
        auto& joined = state.docking.joinedBy(account->id);
        for (const auto& code : text::cut(section.value("codes"), ",")) {
            if (!state.docking.find(code)) continue;
            // A joined code is active unless it is also in the paused list; a code only in paused
            // adds nothing.
            joined.push_back({code, std::find(paused.begin(), paused.end(), code) == paused.end()});
        }
    }
}

void growPublicDocking(State& state, std::size_t total) {
    auto& offers = state.docking.offers;
    // Offers not listed publicly do not count towards total: with 5 offers, 3 of them public, a
    // total of 10 adds 7.
    std::size_t listed = static_cast<std::size_t>(
        std::count_if(offers.begin(), offers.end(), [](const DockingOffer& o) { return o.listedPublicly; }));
    const auto& projects = state.catalogue.projects;
    // Without projects, the remainder by projects.size() below would divide by zero.
    if (projects.empty()) return;
    static const std::string merchants[] = {"shop01", "shop02", "shop03", "shop04"};
    for (std::size_t n = 0; listed < total; ++n, ++listed) {
        const Project& project = projects[n % projects.size()];
        char code[32];
        std::snprintf(code, sizeof code, "ZSGEN%09zu", n + 1);
        DockingOffer offer;
        offer.code = code;
        offer.projectId = project.id;
        offer.projectName = project.name;
        offer.priceCents = project.priceCents + static_cast<std::int64_t>(n % 7) * 10;
        offer.supply = static_cast<int>(10 + n % 990);
        offer.merchant = merchants[n % std::size(merchants)];
        // Days run from 01 to 28 and then repeat: n = 8 gives "2026-03-09", n = 9 gives
        // "2026-03-10" and n = 28 gives "2026-03-01" again.
        offer.createdOn = "2026-03-" + std::string(n % 28 < 9 ? "0" : "") + std::to_string(n % 28 + 1);
        offer.listedPublicly = true;
        offers.push_back(std::move(offer));
    }
}

}  // namespace velquin::sim
