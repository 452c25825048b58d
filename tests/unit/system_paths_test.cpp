#include <gtest/gtest.h>

#include "core/SystemPaths.h"
#include "support/TestSupport.h"

namespace velquin {
namespace {

// Whether an update may put a new executable into the program folder.
TEST(SystemPaths, FolderWritableAnswersWithoutLeavingAnything) {
    test::TempDir dir;
    test::writeFile(dir.path() / "file", "x");
    EXPECT_TRUE(systempaths::folderWritable(dir.path()));
    EXPECT_FALSE(systempaths::folderWritable(dir.path() / "missing"));
    EXPECT_FALSE(systempaths::folderWritable(dir.path() / "file" / "below"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u);  // the file of the test alone: the Windows probe is gone
}

}  // namespace
}  // namespace velquin
