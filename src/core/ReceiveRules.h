#pragma once
// The receive tab's rules without its widgets: what a project item allows and what the poller does with
// a number row; the replies of yh_qh and yh_qm are read in core/NumberReplies.h. All texts GBK.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/NumberReplies.h"
#include "core/ProjectEntry.h"
#include "core/ProjectItems.h"
#include "core/TakeTime.h"

namespace velquin {

// ---- project combo ------------------------------------------------------------------------------

// The integer between the item's first "[" and the next "]"; 0 when either is missing or no digits.
std::int64_t projectIdOfItem(std::string_view item);
// Taking, polling and reuse need a non-empty item with an ID of 1000 or more.
bool isWorkableProjectItem(std::string_view item);
// The number list's menu and copy commands need an ID above 1000.
bool opensNumberMenu(std::string_view item);

// Key of the template query: the item's text before its first "]", every "[" removed; empty for an
// item without "]".
std::string templateKeyOfItem(std::string_view item);

// ---- number rows ----------------------------------------------------------------------------------

const std::string& readingStatus();  // "读取中"
const std::string& waitingStatus();  // "没有收到短信"
const std::string& arrivedStatus();  // "短信已达到"
const std::string& givenUpStatus();  // "已停止获取原因：300秒内未取到短信"

inline constexpr std::int64_t kNumberLifetimeSeconds = 300;

// Final rows are never polled or aged again (only reuse revives them).
bool isFinalStatus(std::string_view status);
// Empty, or holding "没有收到短信".
bool isWaitingStatus(std::string_view status);

// Whole seconds from the take time to now; nullopt when the take time is not a take time.
std::optional<std::int64_t> numberAgeSeconds(std::string_view takeTime, const LocalDateTime& now);
// What a number has left of its 300 seconds (both tabs show it); nullopt with the age.
std::optional<std::int64_t> numberSecondsLeft(std::string_view takeTime, const LocalDateTime& now);

enum class PollAction {
    noTakeTime,  // an empty take time: the row is gone or not filled yet
    leave,       // final, or a server text that is not a wait
    giveUp,      // older than 300 s (or an unreadable take time): write the stop text
    poll,
};
// What the poller does with a row, in its order of checks: take time, final status, age, status.
PollAction pollActionFor(std::string_view status, std::string_view takeTime, const LocalDateTime& now);

}  // namespace velquin
