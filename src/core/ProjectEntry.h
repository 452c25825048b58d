#pragma once
// Project records of the catalogue replies (liebiao_xm, xiangmu_ysc): records end at "#c+", fields
// at "#c-", every space removed from the body first.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velquin {

struct ProjectEntry {
    std::string id;
    std::string name;  // a send project's name ends in its send-number suffix "(发送号码:A#B)"
    std::string price;
    std::string extra;          // field 3 of list records; nobody reads it
    std::string favouriteFlag;  // field 4 of list records: "0" = not a favourite
    std::size_t fieldCount = 0;

    // Send projects carry "发送号码" in their name.
    bool isSendProject() const;
    // A list record with field 4 other than "0". Favourites replies have no flag: every record counts.
    bool isMarkedFavourite() const { return fieldCount >= 5 && favouriteFlag != "0"; }
};

// Least field counts: the full list and every search need 5, the favourites views 3.
inline constexpr std::size_t kListRecordFields = 5;
inline constexpr std::size_t kFavouriteRecordFields = 3;

// The records with at least minFields fields, in reply order; shorter ones are dropped without a word.
// Holds the reply once, spaces removed, and where each record starts: a record's fields are cut only
// when it is read, so a list costs the reply and a few bytes a record, whatever the server sends.
class CatalogueRecords final {
public:
    CatalogueRecords() = default;
    CatalogueRecords(std::string reply, std::size_t minFields);

    std::size_t size() const { return m_starts.size(); }
    bool empty() const { return m_starts.empty(); }
    ProjectEntry at(std::size_t index) const;
    void erase(std::size_t index);

private:
    std::string m_text;
    std::vector<std::size_t> m_starts;
};

// The same records, each read at once.
std::vector<ProjectEntry> parseCatalogue(std::string_view reply, std::size_t minFields);

// What a favourites load or a search leaves on a tab's project combo.
struct ProjectListing {
    std::vector<std::string> items;  // the project combo; the placeholder alone when nothing is listed
    // Send tab: the favourite send projects text, each listed full name + "\r\n", in item order.
    std::string names;
    // Send tab: every listed name's send numbers, in order; only meaningful when something is listed.
    std::vector<std::string> sendNumbers;
    bool listed = false;  // false: the send-number combo keeps what it had
};

// "发短信" for a send project, "收短信" otherwise (GBK).
std::string projectKindText(const ProjectEntry& entry);

// The name before "(发送号码"; the whole name when it has no suffix.
std::string sendProjectDisplayName(std::string_view name);
// The numbers between "发送号码:" and the next ")", cut at "#"; none without a suffix.
std::vector<std::string> sendNumbersOf(std::string_view name);

}  // namespace velquin
