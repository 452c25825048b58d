#pragma once
// What both number desks do the same way around a taken number: the question before a release or a
// blacklisting, the request itself, and the take time of a number taken now.
#include <string>

#include "core/PlatformApi.h"

class QWidget;

namespace velquin {
struct Session;
}

namespace velquin::desks {

// "释放号码" or "拉黑号码", answered yes or no.
bool confirmRelease(QWidget* parent, bool blacklist);
// yh_lh when blacklist, else yh_sf.
api::StatusReply releaseOrBlacklist(ApiClient& client, const Session& session, bool blacklist,
                                    const std::string& projectId, const std::string& number);
// The same from a window handler: the window keeps painting while it waits.
api::StatusReply releaseOrBlacklistNow(const Session& session, bool blacklist, const std::string& projectId,
                                       const std::string& number);
// The take time of a number taken now, on the session's clock.
std::string takeTimeNow(const Session& session);

}  // namespace velquin::desks
