#pragma once
// What both number desks do the same way around a taken number: the question before a release or a
// blacklisting, the request itself, the take time of a number taken now and the seconds it has left.
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "core/PlatformApi.h"

class QWidget;

namespace velquin {
class Clock;
class PlatformClient;
}  // namespace velquin

namespace velquin::desks {

// "释放号码" or "拉黑号码", answered yes or no.
bool confirmRelease(QWidget* parent, bool blacklist);
// yh_lh when blacklist, else yh_sf.
api::StatusReply releaseOrBlacklist(ApiClient& client, const PlatformClient& platform, bool blacklist,
                                    const std::string& projectId, const std::string& number);
// The same from a window handler: the window keeps painting while it waits.
api::StatusReply releaseOrBlacklistNow(const PlatformClient& platform, bool blacklist, const std::string& projectId,
                                       const std::string& number);
// The take time of a number taken now, on the app's clock.
std::string takeTimeNow(Clock& clock);
// What a tab says when the server gave no reply: a take whose release step reached no server (the
// numbers stay listed and nothing is taken), and a favourites load that got nothing (the project stays).
std::string unreleasedNote();
std::string favouritesUnloadedNote();
// The tooltip of a number with seconds of its 300 left: "剩余 N 秒"; empty with none.
QString secondsLeftTip(std::optional<std::int64_t> seconds);

}  // namespace velquin::desks
