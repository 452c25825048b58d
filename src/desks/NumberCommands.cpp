#include "desks/NumberCommands.h"

#include "core/Session.h"
#include "core/TakeTime.h"
#include "gui/Messages.h"
#include "gui/Responsive.h"

namespace velquin::desks {

bool confirmRelease(QWidget* parent, bool blacklist) {
    return gui::Messages::confirm(parent, blacklist ? QStringLiteral("拉黑号码") : QStringLiteral("释放号码"));
}

api::StatusReply releaseOrBlacklist(ApiClient& client, const Session& session, bool blacklist,
                                    const std::string& projectId, const std::string& number) {
    return blacklist ? api::blacklistNumber(client, session, projectId, number)
                     : api::releaseNumber(client, session, projectId, number);
}

api::StatusReply releaseOrBlacklistNow(const Session& session, bool blacklist, const std::string& projectId,
                                       const std::string& number) {
    return gui::runResponsive([&] {
        ApiClient client;
        return releaseOrBlacklist(client, session, blacklist, projectId, number);
    });
}

std::string takeTimeNow(const Session& session) {
    return formatTakeTime(session.clock ? session.clock->now() : localNow());
}

QString secondsLeftTip(std::optional<std::int64_t> seconds) {
    return seconds ? QStringLiteral("剩余 %1 秒").arg(*seconds) : QString();
}

}  // namespace velquin::desks
