#include <gtest/gtest.h>

#include <string>

#include "gui/Gbk.h"

namespace velquin::gui {
namespace {

// Whatever a server sends, a control gets a bounded text, cut between characters.
TEST(GbkEdge, TextsReachingControlsAreCutBetweenCharacters) {
    const std::string east = gbk("中");
    struct Case {
        std::string gbkText;
        qsizetype length;  // in UTF-16 units
        QString ending;    // the last characters kept
    };
    const Case cases[] = {
        {"13800138000", 11, QStringLiteral("8000")},
        {std::string(5'000'000, '8'), 4096, QStringLiteral("8")},
        {std::string(kMostWidgetTextBytes - 1, 'a') + east, 4095, QStringLiteral("a")},
        {std::string(kMostWidgetTextBytes - 2, 'a') + east + "b", 4095, QStringLiteral("a中")},
        // 6 MB of bytes that are no GBK: one replacement character per two bytes.
        {std::string(6'000'000, '\xFF'), 2048, QStringLiteral("\uFFFD")},
    };
    for (const auto& c : cases) {
        const QString shown = fromGbk(c.gbkText);
        EXPECT_EQ(shown.size(), c.length) << c.gbkText.substr(0, 20);
        EXPECT_TRUE(shown.endsWith(c.ending)) << c.gbkText.substr(0, 20);
    }
    EXPECT_EQ(fromGbkDocument(std::string(1'000'000, 'n')).size(), 65536);
}

}  // namespace
}  // namespace velquin::gui
