#include "core/ReceiveRules.h"

#include <algorithm>

#include "base/Text.h"
#include "platform/RegexEngine.h"

namespace velquin {

namespace {

struct Texts {
    std::string priceLabel = gbk(" - {价格}：");
    std::string sendWord = gbk("发送");
    std::string noFavourites = gbk("您未收藏[短信项目]，可通过关键字或项目ID进行搜索。");
    std::string noSearchResult = gbk("未搜索到相关项目");
    std::string reading = gbk("读取中");
    std::string waiting = gbk("没有收到短信");
    std::string arrived = gbk("短信已达到");
    std::string givenUp = gbk("已停止获取原因：300秒内未取到短信");
    std::string stopped = gbk("已停止获取原因");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

bool isReceiveProject(const ProjectEntry& entry) {
    return !text::contains(entry.name, texts().sendWord);
}

}  // namespace

std::string receiveProjectItem(const ProjectEntry& entry) {
    return "[" + entry.id + "]" + entry.name + texts().priceLabel + entry.price;
}

namespace {

// Items of the records at(i) for i in order, filtered and bounded alike for every source.
template <class At>
std::vector<std::string> projectItems(std::size_t count, bool lastFirst, std::size_t minFields, At&& at,
                                      const std::string& placeholder) {
    std::vector<std::string> items;
    for (std::size_t k = 0; k < count && items.size() < kMostProjectItems; ++k) {
        const ProjectEntry& entry = at(lastFirst ? count - 1 - k : k);
        if (entry.fieldCount >= minFields && isReceiveProject(entry)) items.push_back(receiveProjectItem(entry));
    }
    if (items.empty()) items.push_back(placeholder);
    return items;
}

}  // namespace

std::vector<std::string> receiveFavouriteItems(std::string_view reply) {
    return receiveFavouriteItems(CatalogueRecords(std::string(reply), kFavouriteRecordFields));
}

std::vector<std::string> receiveSearchItems(std::string_view reply) {
    return receiveSearchItems(CatalogueRecords(std::string(reply), kListRecordFields));
}

std::vector<std::string> receiveFavouriteItems(const CatalogueRecords& favourites) {
    return projectItems(
        favourites.size(), true, kFavouriteRecordFields, [&](std::size_t i) { return favourites.at(i); },
        texts().noFavourites);
}

std::vector<std::string> receiveSearchItems(const CatalogueRecords& found) {
    return projectItems(
        found.size(), false, kListRecordFields, [&](std::size_t i) { return found.at(i); }, texts().noSearchResult);
}

std::vector<std::string> receiveFavouriteItems(const std::vector<ProjectEntry>& favourites) {
    return projectItems(
        favourites.size(), true, kFavouriteRecordFields,
        [&](std::size_t i) -> const ProjectEntry& { return favourites[i]; }, texts().noFavourites);
}

std::vector<std::string> receiveSearchItems(const std::vector<ProjectEntry>& found) {
    return projectItems(
        found.size(), false, kListRecordFields, [&](std::size_t i) -> const ProjectEntry& { return found[i]; },
        texts().noSearchResult);
}

const std::string& noReceiveFavouritesItem() {
    return texts().noFavourites;
}

const std::string& noSearchResultItem() {
    return texts().noSearchResult;
}

std::int64_t projectIdOfItem(std::string_view item) {
    return text::toInt(text::between(item, "[", "]"));
}

bool isWorkableProjectItem(std::string_view item) {
    return !item.empty() && projectIdOfItem(item) >= 1000;
}

bool opensNumberMenu(std::string_view item) {
    return !item.empty() && projectIdOfItem(item) > 1000;
}

std::string templateKeyOfItem(std::string_view item) {
    RegexEngine regex;
    regex.create("(.*?)]", item);
    return text::replaceAll(regex.submatchValue(1, 1), "[", "");
}

const std::string& readingStatus() {
    return texts().reading;
}

const std::string& waitingStatus() {
    return texts().waiting;
}

const std::string& arrivedStatus() {
    return texts().arrived;
}

const std::string& givenUpStatus() {
    return texts().givenUp;
}

bool isFinalStatus(std::string_view status) {
    return text::contains(status, texts().stopped) || text::contains(status, texts().arrived);
}

bool isWaitingStatus(std::string_view status) {
    return status.empty() || text::contains(status, texts().waiting);
}

std::optional<std::int64_t> numberAgeSeconds(std::string_view takeTime, const LocalDateTime& now) {
    const auto taken = parseTakeTime(takeTime);
    if (!taken) return std::nullopt;
    return civilSeconds(now) - civilSeconds(*taken);
}

PollAction pollActionFor(std::string_view status, std::string_view takeTime, const LocalDateTime& now) {
    if (takeTime.empty()) return PollAction::noTakeTime;
    if (isFinalStatus(status)) return PollAction::leave;
    // Take times are written only by this client, so one that does not read back is damaged: stop
    // rather than poll a number of unknown age for ever.
    const auto age = numberAgeSeconds(takeTime, now);
    if (!age || *age > kNumberLifetimeSeconds) return PollAction::giveUp;
    return isWaitingStatus(status) ? PollAction::poll : PollAction::leave;
}

}  // namespace velquin
