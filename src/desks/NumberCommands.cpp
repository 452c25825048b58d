#include "desks/NumberCommands.h"

#include "base/Text.h"
#include "core/PlatformApi.h"
#include "core/TakeTime.h"
#include "gui/Messages.h"
#include "gui/Responsive.h"

namespace velquin::desks {

bool confirmRelease(QWidget* parent, bool blacklist) {
    return gui::Messages::confirm(parent, blacklist ? QStringLiteral("拉黑号码") : QStringLiteral("释放号码"));
}

api::StatusReply releaseOrBlacklist(ApiClient& client, const PlatformClient& platform, bool blacklist,
                                    const std::string& projectId, const std::string& number) {
    return blacklist ? platform.blacklistNumber(client, projectId, number)
                     : platform.releaseNumber(client, projectId, number);
}

api::StatusReply releaseOrBlacklistNow(const PlatformClient& platform, bool blacklist, const std::string& projectId,
                                       const std::string& number) {
    return gui::runResponsive([&] {
        ApiClient client;
        return releaseOrBlacklist(client, platform, blacklist, projectId, number);
    });
}

std::string takeTimeNow(Clock& clock) {
    return formatTakeTime(clock.now());
}

std::string unreleasedNote() {
    return gbk("服务器无法连接：号码未能释放，仍留在列表中，本次未取号\r\n");
}

std::string favouritesUnloadedNote() {
    return gbk("服务器无法连接：收藏项目未能加载，当前项目不变\r\n");
}

QString secondsLeftTip(std::optional<std::int64_t> seconds) {
    return seconds ? QStringLiteral("剩余 %1 秒").arg(*seconds) : QString();
}

}  // namespace velquin::desks
