// Arbitrary bytes as a docking list reply: the reader agrees with cutting record by record, every
// shortened name is a prefix of its field, and the search and trimming keep to the texts they get.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/Text.h"
#include "core/DockingEntry.h"

namespace {

using namespace velquin;

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const auto entries = parseDockingList(reply);

    std::vector<std::vector<std::string>> reference;
    for (const auto& record : text::cut(reply, "#c+")) {
        auto fields = text::cut(record, "#c-");
        if (fields.size() >= kDockingRecordFields) reference.push_back(std::move(fields));
    }
    check(entries.size() == reference.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const DockingEntry& e = entries[i];
        const auto& fields = reference[i];
        check(e.status == fields[0] && e.code == fields[1] && e.price == fields[3] && e.supply == fields[5]);
        check(fields[2].starts_with(e.name));
        check((e.kind == DockingEntry::Kind::send) == text::contains(fields[2], gbk("(发送")));
        check(!e.matchesSearch({}));
        if (!e.name.empty()) check(e.matchesSearch(e.name));
    }

    const std::string trimmed = trimSpaces(reply);
    check(reply.find(trimmed) != std::string_view::npos);
    check(trimSpaces(trimmed) == trimmed);
    return 0;
}
