// The CSV a spreadsheet opens: the mark, the line ends and the quoting, bytes compared whole.
#include <gtest/gtest.h>

#include <vector>

#include "core/Csv.h"

using velquin::csvDocument;
using velquin::CsvRow;

// The mark is written even without rows, and a row without fields still gives its line end. The
// expected text is spelled in UTF-8 bytes.
TEST(Csv, StartsWithTheByteOrderMarkAndEndsEveryLineWithCrLf) {
    EXPECT_EQ(csvDocument({}), "\xEF\xBB\xBF");
    EXPECT_EQ(csvDocument({{"运营商", "取号"}, {"移动", "12"}, {}}),
              "\xEF\xBB\xBF\xE8\xBF\x90\xE8\x90\xA5\xE5\x95\x86,\xE5\x8F\x96\xE5\x8F\xB7\r\n"
              "\xE7\xA7\xBB\xE5\x8A\xA8,12\r\n"
              "\r\n");
}

TEST(Csv, QuotesAFieldOnlyWhenItNeedsIt) {
    struct Case {
        const char* field;
        const char* written;
    };
    // Commas, quotes, line breaks and spaces at either end call for quoting; a space inside does
    // not. A quote within a field is doubled, so a field ending in one closes with three.
    for (const Case& c : std::vector<Case>{
             {"", ""},
             {"62.5%", "62.5%"},
             {"广东", "广东"},
             {"a,b", "\"a,b\""},
             {"说\"好\"", "\"说\"\"好\"\"\""},
             {"two\nlines", "\"two\nlines\""},
             {"cr\r", "\"cr\r\""},
             {" lead", "\" lead\""},
             {"trail ", "\"trail \""},
             {"in side", "in side"},
         }) {
        SCOPED_TRACE(c.field);
        // The second field shows that the comma comes after the closing quote.
        EXPECT_EQ(csvDocument({CsvRow{c.field, "x"}}), std::string("\xEF\xBB\xBF") + c.written + ",x\r\n");
    }
}
