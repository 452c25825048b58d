/*
 * Turns catalogue records into the lines of a project combo and reads a project's name back out of
 * such a line. A listing walks the records in the source's order, drops those that are too short
 * or belong to the other tab, and for the send tab gathers names and send numbers alongside the
 * items. The item format and its reading share one price label, so they must change together.
 */
#include "core/ProjectItems.h"

#include "base/Text.h"

namespace velquin {

namespace {

struct Texts {
    std::string priceLabel = gbk(" - {价格}：");
    std::string kindLabel = gbk(" - (发短信)");
    std::string sendWord = gbk("发送");
    std::string noReceiveFavourites = gbk("您未收藏[短信项目]，可通过关键字或项目ID进行搜索。");
    std::string noSearchResult = gbk("未搜索到相关项目");
    std::string noSendProjects = gbk("您未收藏[发短信项目]，可通过关键字或项目ID进行搜索。");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

bool shows(NumberTab tab, const ProjectEntry& entry) {
    // The receive tab's word is shorter than the send marker, so a name holding "发送" without "号码"
    // appears on neither tab.
    return tab == NumberTab::send ? entry.isSendProject() : !text::contains(entry.name, texts().sendWord);
}

}  // namespace

std::string projectItem(NumberTab tab, const ProjectEntry& entry) {
    if (tab == NumberTab::send)
        return "[" + entry.id + "]" + sendProjectDisplayName(entry.name) + texts().priceLabel + entry.price +
               texts().kindLabel;
    return "[" + entry.id + "]" + entry.name + texts().priceLabel + entry.price;
}

std::string projectNameOfItem(std::string_view item) {
    if (!item.starts_with('[')) return std::string(item);
    // The second byte of a GBK character can equal "]" (0x5D), hence text::find rather than a
    // plain byte search.
    const std::size_t close = text::find(item, "]");
    if (close == std::string_view::npos) return std::string(item);
    // Searched from behind the bracket, so the length below cannot go negative. In "[1003]A -
    // {价格}：0.3" the name is the single character between the two.
    const std::size_t price = text::find(item, texts().priceLabel, close + 1);
    if (price == std::string_view::npos) return std::string(item);
    return std::string(item.substr(close + 1, price - close - 1));
}

ProjectListing projectListing(NumberTab tab, ProjectSource source, const CatalogueRecords& records) {
    const bool lastFirst = source == ProjectSource::favourites;
    const std::size_t minFields = lastFirst ? kFavouriteRecordFields : kListRecordFields;
    const std::size_t count = records.size();
    ProjectListing listing;
    // The limit counts listed items, not records read, so skipped records do not use it up.
    for (std::size_t k = 0; k < count && listing.items.size() < kMostProjectItems; ++k) {
        // With 3 favourites, k = 0, 1, 2 reads records 2, 1, 0.
        const ProjectEntry entry = records.at(lastFirst ? count - 1 - k : k);
        // Checked again because the caller may have built the records with a smaller minimum.
        if (entry.fieldCount < minFields || !shows(tab, entry)) continue;
        listing.items.push_back(projectItem(tab, entry));
        if (tab != NumberTab::send) continue;
        listing.names += entry.name + "\r\n";
        for (std::string& number : sendNumbersOf(entry.name)) listing.sendNumbers.push_back(std::move(number));
    }
    // The receive tab has no send-number combo to keep or replace.
    listing.listed = tab == NumberTab::send && !listing.items.empty();
    // Added only after listed is set; earlier, the placeholder would count as a listed project.
    if (listing.items.empty()) listing.items.push_back(noProjectItem(tab, source));
    return listing;
}

ProjectListing projectListing(NumberTab tab, ProjectSource source, std::string_view reply) {
    const std::size_t minFields = source == ProjectSource::favourites ? kFavouriteRecordFields : kListRecordFields;
    return projectListing(tab, source, CatalogueRecords(std::string(reply), minFields));
}

const std::string& noProjectItem(NumberTab tab, ProjectSource source) {
    if (tab == NumberTab::send) return texts().noSendProjects;
    return source == ProjectSource::favourites ? texts().noReceiveFavourites : texts().noSearchResult;
}

}  // namespace velquin
