#pragma once
// Exclusive docking: the card merchants' offers (each with its code, some listed publicly) and the
// entries each user joined, active or paused. Part of State.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "SeedFile.h"

namespace velquin::sim {

struct State;

struct DockingOffer {
    std::string code;  // GBK
    int projectId = 0;
    std::string projectName;  // GBK; a send project's name holds "(发送号码:...)"
    std::int64_t priceCents = 0;
    int supply = 0;         // numbers the merchant supplies
    std::string merchant;   // the merchant's account name
    std::string createdOn;  // "2026-03-01"
    bool listedPublicly = false;
};

struct JoinedDocking {
    std::string code;
    bool active = true;
};

struct Docking {
    std::vector<DockingOffer> offers;
    std::map<int, std::vector<JoinedDocking>> joined;  // account ID -> entries, oldest first

    const DockingOffer* find(std::string_view code) const;
    std::vector<JoinedDocking>& joinedBy(int accountId) { return joined[accountId]; }
    // "status#c-code#c-name#c-price#c-project#c-supply#c-merchant#c-date#c-public", one record.
    static std::string record(const DockingOffer& offer, bool active);
};

// [docking CODE] sections (project, price, supply, merchant, created, public=1) and [joined ACCOUNT]
// sections (codes=A,B and paused=B); projects and accounts must be in state already.
void loadDocking(const SeedFile& seed, State& state);

// Pads the public list with made-up offers on the catalogue's projects until it holds total public
// offers; a list of total or more is left alone.
void growPublicDocking(State& state, std::size_t total);

}  // namespace velquin::sim
