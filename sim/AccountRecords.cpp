/*
 * Fills the records in State from the seed and writes times in the form the records use. One pass
 * over the sections handles both the referral percent and the account lines. Accounts must be
 * loaded beforehand, since a section naming an unknown one is skipped.
 */
#include "AccountRecords.h"

#include <ctime>

#include "State.h"
#include "base/Text.h"

namespace velquin::sim {

namespace {

// The seed writes both kinds of record with "|" between fields, whatever the reply uses.
std::vector<std::string> seedFields(const std::string& value, std::size_t count) {
    // Brings the list to exactly count fields, so callers can index f[0] to f[4] on a short line:
    // two fields gain three empty ones.
    std::vector<std::string> fields = text::cut(value, "|");
    fields.resize(count);
    return fields;
}

}  // namespace

void loadAccountRecords(const SeedFile& seed, State& state) {
    for (const auto& section : seed.sections) {
        if (section.kind == "platform") {
            const std::string percent = section.value("referral_percent");
            if (!percent.empty()) state.records.referralPercent = static_cast<int>(text::toInt(percent));
            continue;
        }
        if (section.kind != "records") continue;
        const Account* account = state.findAccount(section.name);
        if (!account) continue;
        for (const auto& [key, value] : section.entries) {
            if (key == "withdrawal") {
                auto f = seedFields(value, 5);
                // The serial is the list's size before the push plus one, so numbering starts at
                // "1" and runs on across accounts.
                state.records.withdrawals.push_back(
                    {account->id, f[0], f[1], f[2], f[3], f[4], std::to_string(state.records.withdrawals.size() + 1)});
            } else if (key == "recharge") {
                auto f = seedFields(value, 5);
                state.records.recharges.push_back({account->id, f[0], f[1], f[2], f[3], f[4]});
            }
        }
    }
}

std::string recordTime(std::chrono::system_clock::time_point at) {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&t, &local);
    char out[32];
    std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", &local);
    return out;
}

}  // namespace velquin::sim
