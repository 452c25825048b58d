#include "core/ProjectEntry.h"

#include "base/Text.h"

namespace velquin {

namespace {

const std::string& sendMarker() {
    static const std::string marker = gbk("发送号码");
    return marker;
}

}  // namespace

bool ProjectEntry::isSendProject() const {
    return text::contains(name, sendMarker());
}

namespace {

// Walks one record from its start: calls onField with each field and returns where the next record
// starts. The pieces follow the cutting rule (no empty last field of a record), and the walk steps
// by characters, so that a high byte takes the byte after it along as everywhere else.
template <class OnField>
std::size_t walkRecord(std::string_view all, std::size_t from, OnField&& onField) {
    std::size_t fieldStart = from;
    for (std::size_t i = from; i < all.size();) {
        if (all[i] == '#' && i + 2 < all.size() && all[i + 1] == 'c' && (all[i + 2] == '-' || all[i + 2] == '+')) {
            const bool recordEnds = all[i + 2] == '+';
            if (!recordEnds || i > fieldStart) onField(all.substr(fieldStart, i - fieldStart));
            i += 3;
            if (recordEnds) return i;
            fieldStart = i;
        } else {
            i += text::charLength(all, i);
        }
    }
    if (fieldStart < all.size()) onField(all.substr(fieldStart));
    return all.size();
}

}  // namespace

CatalogueRecords::CatalogueRecords(std::string reply, std::size_t minFields) : m_text(std::move(reply)) {
    text::removeSpacesInPlace(m_text);
    const std::string_view all(m_text);
    // Counted first, so that the list of starts is allocated once and never grows by copying.
    std::size_t records = 1;
    for (std::size_t p = all.find("#c+"); p != std::string_view::npos; p = all.find("#c+", p + 3)) ++records;
    m_starts.reserve(records);
    for (std::size_t start = 0; start < all.size();) {
        std::size_t fields = 0;
        const std::size_t next = walkRecord(all, start, [&fields](std::string_view) { ++fields; });
        if (fields > 0 && fields >= minFields) m_starts.push_back(start);
        start = next;
    }
    m_starts.shrink_to_fit();
}

ProjectEntry CatalogueRecords::at(std::size_t index) const {
    ProjectEntry entry;
    std::string* slots[] = {&entry.id, &entry.name, &entry.price, &entry.extra, &entry.favouriteFlag};
    walkRecord(m_text, m_starts.at(index), [&](std::string_view field) {
        if (entry.fieldCount < std::size(slots)) slots[entry.fieldCount]->assign(field);
        ++entry.fieldCount;
    });
    return entry;
}

void CatalogueRecords::erase(std::size_t index) {
    if (index < m_starts.size()) m_starts.erase(m_starts.begin() + static_cast<std::ptrdiff_t>(index));
}

std::vector<ProjectEntry> parseCatalogue(std::string_view reply, std::size_t minFields) {
    const CatalogueRecords records{std::string(reply), minFields};
    std::vector<ProjectEntry> entries;
    entries.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) entries.push_back(records.at(i));
    return entries;
}

std::string projectKindText(const ProjectEntry& entry) {
    static const std::string send = gbk("发短信");
    static const std::string receive = gbk("收短信");
    return entry.isSendProject() ? send : receive;
}

std::string sendProjectDisplayName(std::string_view name) {
    static const std::string suffix = gbk("(发送号码");
    return text::before(name, suffix);
}

std::vector<std::string> sendNumbersOf(std::string_view name) {
    static const std::string left = gbk("发送号码:");
    return text::cut(text::between(name, left, ")"), "#");
}

}  // namespace velquin
