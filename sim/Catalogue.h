#pragma once
// The platform's projects, each user's favourites and the project applications. Part of State.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "SeedFile.h"

namespace velquin::sim {

struct State;

struct Project {
    int id = 0;
    std::string name;  // GBK; a send project's name ends in "(发送号码:A#B)"
    std::int64_t priceCents = 0;
    // The SMS the project's site sends, GBK; its first run of digits stands for the code. Empty: a
    // plain text is made up from the name.
    std::string smsTemplate;

    bool isSend() const;
    std::string price() const;  // "0.50"
};

struct Application {
    int accountId = 0;
    bool send = false;
    std::string name;         // GBK
    std::string smsTemplate;  // receive applications
    std::string sendNumbers;  // send applications, joined by "#"
};

struct Catalogue {
    std::vector<Project> projects;               // ascending IDs
    std::map<int, std::vector<int>> favourites;  // account ID -> project IDs, oldest first
    std::vector<Application> applications;

    const Project* find(int id) const;
    // Appends a project; false when its ID is not above every ID so far.
    bool add(Project project);

    std::vector<int>& favouritesOf(int accountId) { return favourites[accountId]; }
};

// [project ID] sections (name, price, template) and [favourites ACCOUNT] sections (ids=1001,1002);
// the accounts must be in state already.
void loadCatalogue(const SeedFile& seed, State& state);

// Pads the catalogue with made-up projects, IDs after the last one, until it holds total projects
// (every twelfth a send project); a catalogue of total or more is left alone.
void growCatalogue(Catalogue& catalogue, std::size_t total);

}  // namespace velquin::sim
