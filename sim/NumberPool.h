#pragma once
// The card merchants' numbers, who holds which, and the SMS that reach them. Part of State.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "SeedFile.h"

namespace velquin::sim {

struct State;
struct Project;

// Operator and card codes are the indexes the client sends: 1 移动, 2 联通, 3 电信; 1 虚拟, 2 实卡.
struct PoolSegment {
    std::string prefix;  // seven digits
    int carrier = 0;
    std::string region;  // GBK province, as the region filter and the segment service name it
    int card = 0;
    int count = 0;
};

struct PoolNumber {
    std::string phone;
    int carrier = 0;
    std::string region;
    int card = 0;
};

// A text submitted with fdx_tj for a held number of a send project.
struct SentText {
    std::string sendNumber;
    std::string content;  // GBK
    std::chrono::steady_clock::time_point submittedAt;
    std::optional<bool> succeeded;  // decided: by the delay (success) or by the control interface
};

struct Holding {
    int accountId = 0;
    int projectId = 0;
    std::chrono::steady_clock::time_point takenAt;
    std::optional<std::string> sms;  // GBK, once it has arrived
    bool charged = false;
    std::optional<SentText> sent;  // send projects: the text submitted last
};

struct ReceivedSms {
    int accountId = 0;
    int projectId = 0;
    std::string phone;
    std::string text;
    std::int64_t priceCents = 0;
    std::chrono::system_clock::time_point at;
};

struct NumberPool {
    std::vector<PoolSegment> segments;
    std::vector<PoolNumber> numbers;
    std::map<std::string, Holding, std::less<>> held;  // by phone
    using Use = std::tuple<int, int, std::string>;     // account ID, project ID, phone
    std::set<Use> used;                                // what the loop filter leaves out
    std::set<Use> blacklisted;
    // How long after the take a receive project's SMS arrives by itself; none: only when delivered.
    std::optional<std::chrono::milliseconds> smsDelay = std::chrono::seconds(20);
    // How long after a submission the send succeeds by itself; none: only when decided.
    std::optional<std::chrono::milliseconds> sendResultDelay = std::chrono::seconds(15);
    std::vector<ReceivedSms> received;  // every SMS handed to a user, as charged
    std::mt19937 random{20260314};

    const PoolNumber* find(std::string_view phone) const;
};

// [numbers]: sms_delay_seconds (negative: only when delivered), send_result_delay_seconds (negative: only
// when decided) and segment=PREFIX,运营商,地区,卡型,COUNT lines.
void loadNumberPool(const SeedFile& seed, State& state);
// The segments of the seed alone, for the segment service.
std::vector<PoolSegment> poolSegmentsFromSeed(const SeedFile& seed);

// "移动" / "联通" / "电信" (GBK); empty for another code.
std::string carrierName(int carrier);

// An SMS of the project: its template with a fresh code in place of the first run of digits.
std::string makeSms(const Project& project, std::mt19937& random);

// Puts an SMS on a held number now (text empty: one made from the project's template); false when
// nobody holds the number.
bool deliverSmsNow(State& state, std::string_view phone, std::string text = {});

}  // namespace velquin::sim
