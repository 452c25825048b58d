/*
 * Cuts a docking list reply into records and fields and turns each complete record into an entry,
 * keeping the server's order. The entry's kind comes from a marker inside the name field. All
 * texts are compared as GBK bytes, so the constants are converted once and kept in function
 * statics.
 */
#include "core/DockingEntry.h"

#include <algorithm>

#include "base/Text.h"

namespace velquin {

namespace {

const std::string& sendMarker() {
    static const std::string marker = gbk("(发送");
    return marker;
}

const std::string& fullWidthSpace() {
    static const std::string space = gbk("　");
    return space;
}

}  // namespace

const std::string& DockingEntry::kindText() const {
    static const std::string send = gbk("发短信");
    static const std::string receive = gbk("收短信");
    return kind == Kind::send ? send : receive;
}

// Each cell is searched by itself, so a needle never matches across two cells. kindText() returns
// a reference to a static string, which lets its address stand in the list.
bool DockingEntry::matchesSearch(std::string_view needle) const {
    if (needle.empty()) return false;
    for (const std::string* cell : {&name, &price, &kindText(), &status, &supply})
        if (text::contains(*cell, needle)) return true;
    return false;
}

// Fields 4, 6, 7 and 8 are not kept. at() throws when a field up to 5 is missing, hence the
// caller's check of the count.
DockingEntry dockingEntryOf(const std::vector<std::string>& fields) {
    DockingEntry entry;
    entry.status = fields.at(0);
    entry.code = fields.at(1);
    const std::string& name = fields.at(2);
    if (text::find(name, sendMarker()) != std::string::npos) {
        entry.kind = DockingEntry::Kind::send;
        // "abc(发送10)" is shown as "abc"; the marker and what follows it are dropped.
        entry.name = text::before(name, sendMarker());
    } else {
        entry.name = name;
    }
    entry.price = fields.at(3);
    entry.supply = fields.at(5);
    return entry;
}

std::vector<DockingEntry> parseDockingList(std::string_view reply) {
    std::vector<DockingEntry> entries;
    const std::vector<std::string> records = text::cut(reply, "#c+");
    entries.reserve(records.size());
    for (const std::string& record : records) {
        // Fields past the ninth are never read: a record of a million separators costs nothing more.
        const std::vector<std::string> fields = text::cut(record, "#c-", kDockingRecordFields);
        if (fields.size() >= kDockingRecordFields) entries.push_back(dockingEntryOf(fields));
    }
    return entries;
}

std::string trimSpaces(std::string_view text) {
    // Walks by characters, so that the trail byte of a double-byte character is never taken for a space.
    const std::string& wide = fullWidthSpace();
    // These start crossed over, so a text of spaces alone leaves begin >= end and gives an empty
    // string. For " ab " begin becomes 1 and end 3, and two bytes are taken.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = text::charLength(text, i);
        const bool space = (length == 1 && text[i] == ' ') || text.substr(i, length) == wide;
        if (!space) {
            begin = std::min(begin, i);
            end = i + length;
        }
        i += length;
    }
    return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

}  // namespace velquin
