/*
 * Exercises a store that keeps each field as a file in a folder tree, and the remembered login
 * built on top of it. A database has to be created or opened first, then a table made in it,
 * before fields can be written and read. The login is one such field, holding the user name and
 * the sealed password with "|" between them. Tests that touch the disk work in a temporary folder
 * of their own.
 */
#include <gtest/gtest.h>

#include "base/Text.h"
#include "core/RememberedLogin.h"
#include "core/Settings.h"
#include "support/TestSupport.h"

using namespace velquin;
namespace fs = std::filesystem;

TEST(Settings, KeyPathTakesBytesInPairs) {
    struct Case {
        std::string key;
        fs::path expected;
    };
    // The decimal values of two bytes are joined into one folder name, and an odd last byte stands
    // alone. 用户 is 211 195 187 167 in GBK and gives 211195/187167; "abc" is 97 98 99 and gives
    // 9798/99.
    const Case cases[] = {
        {gbk("用户"), fs::path("211195") / "187167"},
        {"abc", fs::path("9798") / "99"},
        {"a", fs::path("97")},
    };
    for (const auto& c : cases) EXPECT_EQ(Settings::keyPath(c.key), c.expected) << c.key;
}

TEST(Settings, FieldRoundTripThroughTheFolderTree) {
    test::TempDir dir;
    Settings s;
    ASSERT_TRUE(s.createDatabase(dir.path(), gbk("设置")).ok);
    ASSERT_TRUE(s.createTable(gbk("商户信息")).ok);
    ASSERT_TRUE(s.writeField(gbk("商户信息"), gbk("用户"), gbk("用户"), "alice|pw").ok);

    // Key and field are both 用户 here: the key becomes the two numbered folders, the field becomes
    // the file name with .数据 added. Arguments are GBK, but the names on disk are Unicode.
    const fs::path file = dir.path() / u8"设置" / u8"商户信息" / "211195" / "187167" / u8"用户.数据";
    EXPECT_EQ(test::readFile(file), "alice|pw");
    EXPECT_EQ(s.readField(gbk("商户信息"), gbk("用户"), gbk("用户")).value, "alice|pw");

    // Content ends at the first zero byte.
    test::writeFile(file, std::string("abc\0def", 7));
    EXPECT_EQ(s.readField(gbk("商户信息"), gbk("用户"), gbk("用户")).value, "abc");
}

TEST(Settings, ErrorTexts) {
    test::TempDir dir;
    Settings closed;
    EXPECT_EQ(closed.createTable("t").error, gbk("库没有打开"));
    EXPECT_EQ(closed.readField("t", "k", "f").error, gbk("库没有打开"));
    EXPECT_EQ(closed.writeField("t", "k", "f", "v").error, gbk("库没有打开"));
    EXPECT_EQ(closed.createDatabase(dir.path(), "").error, gbk("0001|数据库名必须1字节以上"));
    EXPECT_FALSE(closed.openDatabase(dir.path(), "missing").ok);

    Settings s;
    ASSERT_TRUE(s.createDatabase(dir.path(), "db").ok);
    struct Case {
        SettingsResult result;
        const char* error;
    };
    ASSERT_TRUE(s.createTable("t").ok);
    // The calls run in order while the array is built and share one store. Table t has to exist
    // already, both for 表已存在 and for the later rows to get past the table check. An empty key is
    // worded differently by reading and writing.
    const Case cases[] = {
        {s.createTable(""), "表名长度不能低于1字节"},
        {s.createTable("a|b"), "表名不能使用特殊符号"},
        {s.createTable("t"), "表已存在"},
        {s.readField("", "k", "f"), "表不存在"},
        {s.readField("t", "", "f"), "标识无效"},
        {s.readField("t", "k", "f"), "不存在"},
        {s.writeField("", "k", "f", "v"), "表不存在"},
        {s.writeField("t", "", "f", "v"), "表标识无效"},
        {s.writeField("t", "k", "f", ""), "禁止空数据"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.result.ok);
        EXPECT_EQ(c.result.error, gbk(c.error)) << c.error;
    }

    // An empty field file is read again for a while, then given up.
    ASSERT_TRUE(s.writeField("t", "k", "f", "v").ok);
    // The file is emptied directly because writeField refuses empty data.
    test::writeFile(s.fieldPath("t", "k", "f"), "");
    EXPECT_EQ(s.readField("t", "k", "f").error, gbk("读取失败"));

    // The database is still open in s when its folder goes, so this read has to notice the disk
    // and answers differently from a store that was never opened.
    fs::remove_all(dir.path() / "db");
    EXPECT_EQ(s.readField("t", "k", "f").error, gbk("库不存在"));
}

// Gives each test a prepared store in a fresh folder, with a seal whose key file path lies in that
// same folder.
class RememberedLoginTest : public ::testing::Test {
protected:
    // Members are built in the order declared, so dir has to stay ahead of seal, whose initializer
    // uses its path. It is also destroyed last, after the objects that work inside it.
    test::TempDir dir;
    Settings settings;
    CredentialSeal seal{sealKeyFile(dir.path())};
    void SetUp() override { prepareSettingsStore(settings, dir.path()); }
    // The record's place is spelled out instead of being asked of fieldPath, so a change to the
    // folder layout makes these tests fail rather than follow along.
    fs::path recordFile() const { return dir.path() / u8"设置" / u8"商户信息" / "211195" / "187167" / u8"用户.数据"; }
};

TEST_F(RememberedLoginTest, FirstRunCreatesStoreAndFindsNothing) {
    for (const char8_t* table : {u8"归属地", u8"用户", u8"标识", u8"商户信息"})
        EXPECT_TRUE(fs::is_directory(dir.path() / u8"设置" / table)) << fs::path(table).string();
    EXPECT_FALSE(recallLogin(settings, seal));
}

TEST_F(RememberedLoginTest, PasswordIsSealedOnDiskAndComesBack) {
    // The password holds the record's own separator. Stored in clear it would split into more
    // fields, so the count of two below also shows that the sealed form contains no "|".
    const RememberedLogin login{"alice01", "p&ss|w=rd#"};
    ASSERT_TRUE(rememberLogin(settings, dir.path(), seal, login));
    const std::string onDisk = test::readFile(recordFile());
    EXPECT_EQ(onDisk.rfind("alice01|", 0), 0u);
    EXPECT_EQ(onDisk.find("p&ss"), std::string::npos);
    EXPECT_EQ(text::cut(onDisk, "|").size(), 2u);

    const auto back = recallLogin(settings, seal);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->userName, "alice01");
    EXPECT_EQ(back->password, "p&ss|w=rd#");

    // A damaged seal does not open: the user name stays, the password does not. The damage is near the
    // end, where every seal's bytes are authenticated.
    std::string damaged = onDisk;
    // The replacement differs from whatever stood there: an A becomes B, and anything else becomes
    // A.
    char& near = damaged[damaged.size() - 2];
    near = near == 'A' ? 'B' : 'A';
    test::writeFile(recordFile(), damaged);
    const auto broken = recallLogin(settings, seal);
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->userName, "alice01");
    EXPECT_EQ(broken->password, "");
}

// Each system's seal: a key file only its owner reads on Linux, the user's data protection on Windows.
#ifndef _WIN32
TEST_F(RememberedLoginTest, TheKeyIsTheOwnersAlone) {
    ASSERT_TRUE(rememberLogin(settings, dir.path(), seal, {"alice01", "p&ss|w=rd#"}));
    // The mask keeps the nine read, write and execute bits, so the comparison demands exactly 0600
    // and fails if group or others gain any right.
    EXPECT_EQ(fs::status(sealKeyFile(dir.path())).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Another key (another user) cannot open it: the user name stays, the password does not.
    test::TempDir other;
    const auto foreign = recallLogin(settings, CredentialSeal(sealKeyFile(other.path())));
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->password, "");
}
#else
TEST_F(RememberedLoginTest, WindowsSealsForTheUserWithoutAKeyFile) {
    ASSERT_TRUE(rememberLogin(settings, dir.path(), seal, {"alice01", "p&ss|w=rd#"}));
    EXPECT_TRUE(CredentialSeal::isSealed(text::after(test::readFile(recordFile()), "|")));
    EXPECT_FALSE(fs::exists(sealKeyFile(dir.path())));
    // The seal is the user's, not the store's: the same user opens it from any store.
    test::TempDir other;
    const auto back = recallLogin(settings, CredentialSeal(sealKeyFile(other.path())));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->password, "p&ss|w=rd#");
}
#endif

TEST_F(RememberedLoginTest, StoredValuesOfOtherShapes) {
    struct Case {
        std::string stored;
        bool found;
        std::string user, password;
    };
    // A value without "|" is no login at all, while fields after the second are ignored. A sealed
    // password that cannot be opened still gives a login, with the user name and an empty
    // password.
    const Case cases[] = {
        {"bob|clearpass", true, "bob", "clearpass"},  // not sealed: read as clear text
        {"bob|clearpass|extra|more", true, "bob", "clearpass"},
        {"bobonly", false, "", ""},
        // Sealed on Linux or on Windows: never read as clear text, and refused where it was not sealed.
        {"bob|vqs1$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", true, "bob", ""},
        {"bob|vqw1$AQAAANCMnd8BFdERjHoAwE_Cl-sBAAAA", true, "bob", ""},
    };
    // These records are written without going through writeField, so the folders of the key have
    // to be made first.
    fs::create_directories(recordFile().parent_path());
    for (const auto& c : cases) {
        test::writeFile(recordFile(), c.stored);
        const auto got = recallLogin(settings, seal);
        ASSERT_EQ(got.has_value(), c.found) << c.stored;
        if (got) {
            EXPECT_EQ(got->userName, c.user);
            EXPECT_EQ(got->password, c.password);
        }
    }
}
