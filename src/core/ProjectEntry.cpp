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

std::vector<ProjectEntry> parseCatalogue(std::string_view reply, std::size_t minFields) {
    std::vector<ProjectEntry> entries;
    const std::string body = text::removeSpaces(reply);
    const std::string_view all(body);
    std::vector<std::string_view> fields;
    const auto endRecord = [&] {
        if (!fields.empty() && fields.size() >= minFields) {
            ProjectEntry& entry = entries.emplace_back();
            entry.fieldCount = fields.size();
            std::string* slots[] = {&entry.id, &entry.name, &entry.price, &entry.extra, &entry.favouriteFlag};
            for (std::size_t i = 0; i < fields.size() && i < std::size(slots); ++i) slots[i]->assign(fields[i]);
        }
        fields.clear();
    };
    // One walk over the characters finds both separators, so that a large catalogue is read without a
    // string per record; the pieces follow the cutting rule (no empty last field of a record).
    entries.reserve(all.size() / 32);
    std::size_t fieldStart = 0;
    for (std::size_t i = 0; i < all.size();) {
        if (all[i] == '#' && i + 2 < all.size() && all[i + 1] == 'c' && (all[i + 2] == '-' || all[i + 2] == '+')) {
            const bool recordEnds = all[i + 2] == '+';
            if (!recordEnds || i > fieldStart) fields.push_back(all.substr(fieldStart, i - fieldStart));
            if (recordEnds) endRecord();
            i += 3;
            fieldStart = i;
        } else {
            i += text::charLength(all, i);
        }
    }
    if (fieldStart < all.size()) fields.push_back(all.substr(fieldStart));
    endRecord();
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
