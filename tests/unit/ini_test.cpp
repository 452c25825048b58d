/*
 * Checks reading INI text into ordered sections, changing one value inside such text, and loading
 * a file. The parse cases flatten the sections to a single line, which shows order and repeats as
 * well as values. Each edited text is compared byte for byte and then parsed again, so the writer
 * and the reader must agree on which value counts.
 */
#include "core/Ini.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace velquin::ini {
namespace {

// "[name]key=value;..." per section, so a case reads as one line.
std::string render(const std::vector<Section>& sections) {
    std::string out;
    for (const Section& section : sections) {
        out += "[" + section.name + "]";
        for (const Entry& entry : section.entries) out += entry.key + "=" + entry.value + ";";
    }
    return out;
}

// Repeated headers stay separate sections and repeated keys stay separate entries; nothing is
// merged while parsing. Entries above the first header go to a section with an empty name, which
// exists only if there are such entries. Lines without '=' or without a key, and headers without a
// closing bracket, are skipped.
TEST(Ini, Parse) {
    struct Case {
        const char* what;
        std::string text;
        std::string want;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"byte-order mark before the first header", "\xEF\xBB\xBF[server]\naddress=a\n", "[server]address=a;"},
        {"byte-order mark alone", "\xEF\xBB\xBF", ""},
        {"comments, blank lines, CR LF", "# c\r\n; c\r\n\r\n[s]\r\n  # c\r\nk=v\r\n", "[s]k=v;"},
        {"trimmed around header, key and value", "  [ s t ]  \n \tk \t= \tv w \t\n", "[s t]k=v w;"},
        {"value keeps =, # and ;", "[s]\nk = a=b #c;d\n", "[s]k=a=b #c;d;"},
        {"empty value", "[s]\nk=\n", "[s]k=;"},
        {"entries before the first header", "k=v\n[s]\n", "[]k=v;[s]"},
        {"repeated header and key, no last newline", "[s]\nk=1\n[t]\n[s]\nk=2\nk=3", "[s]k=1;[t][s]k=2;k=3;"},
        {"no '=', no key, unclosed header", "[s]\njunk\n = v\n[open\nopen]\n", "[s]"},
        {"bytes pass unchanged", "[\xE7\x94\xA8]\n\xE6\x88\xB7=\xFF\n", "[\xE7\x94\xA8]\xE6\x88\xB7=\xFF;"},
    };
    for (const Case& c : cases) EXPECT_EQ(render(parse(c.text)), c.want) << c.what;
}

TEST(Ini, FindGivesTheLastValue) {
    const auto sections = parse("[s]\nk=1\nother=x\nk=2\n");
    // Stops the test before sections[0] is read if parsing gave no section.
    ASSERT_EQ(sections.size(), 1U);
    EXPECT_EQ(*sections[0].find("k"), "2");
    EXPECT_EQ(sections[0].find("absent"), nullptr);
}

// The settings window changes a value where it stands; the rest of the user's file stays as it was.
TEST(Ini, WithValue) {
    struct Case {
        const char* what;
        std::string text;
        std::string want;  // after setting [s] k to "new"
    };
    // A replaced line is rewritten as k=new, losing the spaces around it. A missing key goes after
    // the section's last entry, before the blank line that follows. A new section is set off by a
    // blank line and uses the text's own line ends, or LF for empty text.
    const Case cases[] = {
        {"replaced in place", "# c\n[s]\na=1\n k = old \nb=2\n", "# c\n[s]\na=1\nk=new\nb=2\n"},
        {"every line of the key, other sections untouched", "[s]\nk=1\n[t]\nk=t\n[s]\nk=2\n",
         "[s]\nk=new\n[t]\nk=t\n[s]\nk=new\n"},
        {"a commented key stays a comment", "[s]\n# k=x\na=1\n\n[t]\n", "[s]\n# k=x\na=1\nk=new\n\n[t]\n"},
        {"added to an empty last section without a line end", "[t]\nx=1\n[s]", "[t]\nx=1\n[s]\nk=new"},
        {"a new section at the end, CR LF kept", "[t]\r\nx=1\r\n", "[t]\r\nx=1\r\n\r\n[s]\r\nk=new\r\n"},
        {"empty text", "", "[s]\nk=new\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF[s]\nk=1\n", "\xEF\xBB\xBF[s]\nk=new\n"},
    };
    for (const Case& c : cases) {
        const std::string out = withValue(c.text, "s", "k", "new");
        EXPECT_EQ(out, c.want) << c.what;
        const auto sections = parse(out);
        const std::string* read = nullptr;
        // Sections are not merged, so the last [s] that holds k decides, just as the last entry
        // does within one section.
        for (const Section& section : sections)
            if (section.name == "s" && section.find("k")) read = section.find("k");
        ASSERT_NE(read, nullptr) << c.what;
        EXPECT_EQ(*read, "new") << c.what;
    }
}

TEST(Ini, Load) {
    test::TempDir dir;
    test::writeFile(dir.path() / "a.ini", "\xEF\xBB\xBF[s]\r\nk=v\r\n");
    const auto sections = load(dir.path() / "a.ini");
    ASSERT_TRUE(sections);
    EXPECT_EQ(render(*sections), "[s]k=v;");
    // A missing file gives no result at all, which a caller can tell from a file without sections.
    EXPECT_FALSE(load(dir.path() / "absent.ini"));
}

}  // namespace
}  // namespace velquin::ini
