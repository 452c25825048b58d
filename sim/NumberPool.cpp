/*
 * Expands the seed's segments into phone numbers and makes the texts that reach the held ones.
 * loadNumberPool stores the segments, derives the numbers from them and then reads the delays.
 * deliverSmsNow finds the holding by phone and, when given no text, has makeSms build one with the
 * pool's random generator.
 */
#include "NumberPool.h"

#include <algorithm>

#include "State.h"
#include "base/Text.h"

namespace velquin::sim {

namespace {

// The code is the name's place in the list counted from 1, so 联通 as the second carrier gives 2; 0
// means the name is not listed. The name must be GBK, as each candidate is converted before
// comparing.
int codeOf(std::string_view name, std::initializer_list<const char*> utf8Names) {
    int code = 1;
    for (const char* candidate : utf8Names) {
        if (name == gbk(candidate)) return code;
        ++code;
    }
    return 0;
}

bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Keeps the last four digits and pads with zeros: 42 gives "0042" and 11350 gives "1350".
std::string fourDigits(long value) {
    std::string s = std::to_string(value % 10000);
    return std::string(4 - s.size(), '0') + s;
}

}  // namespace

// Scans the numbers in order; the pointer is good only until the vector next changes.
const PoolNumber* NumberPool::find(std::string_view phone) const {
    for (const auto& number : numbers) {
        if (number.phone == phone) return &number;
    }
    return nullptr;
}

std::vector<PoolSegment> poolSegmentsFromSeed(const SeedFile& seed) {
    std::vector<PoolSegment> segments;
    for (const auto& section : seed.sections) {
        if (section.kind != "numbers") continue;
        for (const auto& [key, value] : section.entries) {
            if (key != "segment") continue;
            const auto parts = text::cut(value, ",");
            // A malformed line is skipped without an error, and the rest of the seed still loads.
            if (parts.size() != 5 || parts[0].size() != 7 || !allDigits(parts[0])) continue;
            PoolSegment segment{parts[0], codeOf(parts[1], {"移动", "联通", "电信"}), parts[2],
                                codeOf(parts[3], {"虚拟", "实卡"}), static_cast<int>(text::toInt(parts[4]))};
            // Drops segments whose carrier or card name was not recognised, since those codes are
            // then 0.
            if (segment.carrier && segment.card && segment.count > 0) segments.push_back(std::move(segment));
        }
    }
    return segments;
}

void loadNumberPool(const SeedFile& seed, State& state) {
    NumberPool& pool = state.numbers;
    pool.segments = poolSegmentsFromSeed(seed);
    for (const auto& segment : pool.segments) {
        // Steps coprime to 10000 spread the numbers over the segment without repeating.
        const long offset = static_cast<long>(text::toInt(segment.prefix) % 10000);
        // For prefix 1380013 the offset is 13, so the endings run 0013, 3792, 7571, 1350. A
        // segment has only 10000 endings, hence the cap.
        for (int i = 0; i < segment.count && i < 10000; ++i) {
            pool.numbers.push_back(
                {segment.prefix + fourDigits(offset + i * 3779L), segment.carrier, segment.region, segment.card});
        }
    }
    for (const auto& section : seed.sections) {
        if (section.kind != "numbers") continue;
        // A missing key leaves the delay as it was, a negative value removes it, and 20 becomes
        // 20000 ms. If several sections set the key, the last one wins.
        const auto delayOf = [&section](const char* key, std::optional<std::chrono::milliseconds>& delay) {
            const std::string value = section.value(key);
            if (value.empty()) return;
            const auto seconds = text::toInt(value);
            delay = seconds < 0 ? std::nullopt : std::optional(std::chrono::milliseconds(seconds * 1000));
        };
        delayOf("sms_delay_seconds", pool.smsDelay);
        delayOf("send_result_delay_seconds", pool.sendResultDelay);
    }
}

std::string carrierName(int carrier) {
    switch (carrier) {
        case 1:
            return gbk("移动");
        case 2:
            return gbk("联通");
        case 3:
            return gbk("电信");
        default:
            return {};
    }
}

std::string makeSms(const Project& project, std::mt19937& random) {
    const auto code = [&](std::size_t length) {
        std::string digits;
        for (std::size_t i = 0; i < length; ++i)
            digits += static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(random));
        return digits;
    };
    const std::string& tpl = project.smsTemplate;
    if (tpl.empty()) {
        static const std::string label = gbk("】您的验证码是");
        static const std::string tail = gbk("，5分钟内有效。");
        return gbk("【") + text::before(project.name, gbk("(发送号码")) + label + code(6) + tail;
    }
    // GBK trail bytes start at 0x40, so a digit byte is always a digit.
    const std::size_t start = tpl.find_first_of("0123456789");
    // A template without digits is kept whole and gets a six-digit code appended.
    if (start == std::string::npos) return tpl + gbk("验证码：") + code(6);
    std::size_t end = start;
    while (end < tpl.size() && tpl[end] >= '0' && tpl[end] <= '9') ++end;
    // The code is as long as the run it replaces, held between 4 and 8 digits: a run of 6 gives 6,
    // a run of 2 gives 4. Later runs stay as they are.
    return tpl.substr(0, start) + code(std::clamp<std::size_t>(end - start, 4, 8)) + tpl.substr(end);
}

bool deliverSmsNow(State& state, std::string_view phone, std::string text) {
    const auto it = state.numbers.held.find(phone);
    if (it == state.numbers.held.end()) return false;
    Holding& holding = it->second;
    if (text.empty()) {
        const Project* project = state.catalogue.find(holding.projectId);
        // Also false when the holding's project is not in the catalogue, because there is no
        // template to work from.
        if (!project) return false;
        text = makeSms(*project, state.numbers.random);
    }
    holding.sms = std::move(text);
    // A new text replaces the previous one and starts out uncharged, even if the earlier one had
    // been charged.
    holding.charged = false;
    return true;
}

}  // namespace velquin::sim
