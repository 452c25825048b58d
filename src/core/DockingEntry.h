#pragma once
// Records of the docking lists (yh_zs_lb, yh_zs_gk_lb): records end at "#c+", fields at "#c-"; a
// record with fewer than 9 fields is dropped without a word. Read once here for both docking pages.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velquin {

struct DockingEntry {
    enum class Kind { receive, send };

    std::string status;  // field 0: "正常", "暂停" or whatever the server sends
    std::string code;    // field 1
    std::string name;    // field 2 before the first "(发送"; the whole field without the marker
    std::string price;   // field 3
    std::string supply;  // field 5
    Kind kind = Kind::receive;

    // "发短信" or "收短信" (GBK).
    const std::string& kindText() const;
    // The first of name, price, kind, status and supply that holds needle (bytes, on character
    // boundaries, case-sensitive); the code is not searched. An empty needle matches nothing.
    bool matchesSearch(std::string_view needle) const;
};

inline constexpr std::size_t kDockingRecordFields = 9;

std::vector<DockingEntry> parseDockingList(std::string_view reply);

// The entry of one record's fields (at least kDockingRecordFields of them).
DockingEntry dockingEntryOf(const std::vector<std::string>& fields);

// A docking code counts only when it is longer than 12 bytes.
inline constexpr std::size_t kShortestDockingCode = 13;
inline bool isDockingCode(std::string_view code) {
    return code.size() >= kShortestDockingCode;
}

// Spaces (ASCII and full-width) removed at both ends only.
std::string trimSpaces(std::string_view text);

}  // namespace velquin
