/*
 * Joins rows of fields into one CSV text in memory, quoting just the fields that need it; no rows
 * give the byte-order mark alone.
 */
#include "core/Csv.h"

namespace velquin {

namespace {

bool needsQuotes(const std::string& field) {
    // front() and back() below need at least one character.
    if (field.empty()) return false;
    if (field.front() == ' ' || field.back() == ' ') return true;
    return field.find_first_of(",\"\r\n") != std::string::npos;
}

}  // namespace

std::string csvDocument(const std::vector<CsvRow>& rows) {
    std::string out = "\xEF\xBB\xBF";
    for (const CsvRow& row : rows) {
        bool first = true;
        for (const std::string& field : row) {
            if (!first) out += ',';
            first = false;
            if (!needsQuotes(field)) {
                out += field;
                continue;
            }
            out += '"';
            for (const char c : field) {
                // A quote inside a quoted field is doubled: a"b becomes "a""b".
                if (c == '"') out += '"';
                out += c;
            }
            out += '"';
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace velquin
