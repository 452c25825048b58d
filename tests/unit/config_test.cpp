/*
 * Checks how the configuration is parsed, found and written. Most tests hand ini text straight to
 * Config::parse and compare the fields, so they touch no files. Those about loading build a folder
 * tree in a TempDir and point the user's configuration folder into it with ScopedEnv, which keeps
 * the real settings of whoever runs the tests out of the result. The last test goes the other way,
 * from a Config to text and back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/ConfigFile.h"
#include "support/TestSupport.h"

using namespace velquin;

namespace {

// An environment variable set for the life of the object, then put back as it was.
class ScopedEnv final {
public:
    // Copies the old value before setting the new one, since the pointer from getenv need not
    // survive the change. Only the pointer to the name is kept, so the name must outlive the
    // object; the tests pass literals.
    ScopedEnv(const char* name, const std::filesystem::path& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
#ifdef _WIN32
        ::_wputenv_s(std::filesystem::path(name).c_str(), value.c_str());
#else
        ::setenv(name, value.c_str(), 1);
#endif
    }
    ~ScopedEnv() {
#ifdef _WIN32
        ::_putenv_s(m_name, m_old ? m_old->c_str() : "");  // an empty value removes it
#else
        // A variable that was unset is removed again, which is not the same as leaving it empty.
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
#endif
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    // Empty when the variable was not set before.
    std::optional<std::string> m_old;
};

// The load order with the user's folder at userFolder/folderName, as variable points there.
void checkLoadOrder(const char* variable, const std::filesystem::path& folderName) {
    // Declared before env, so the variable is put back before the folder it points to is removed.
    test::TempDir dir;
    const auto exeDir = dir.path() / "bin";
    const auto user = dir.path() / "user";
    std::filesystem::create_directories(exeDir);
    std::filesystem::create_directories(user / folderName);
    const ScopedEnv env(variable, user);
    // Ends at the address, so each file can add its own name there and the loaded address tells
    // which file was read. The update host is present because a file without it is reported as
    // incomplete.
    const std::string complete = "[update]\nhost=h\n[server]\naddress=";

    std::string error;
    // With no file anywhere, the source stays empty and the error lists both places that were
    // searched.
    EXPECT_EQ(Config::load(std::nullopt, exeDir, &error).source, "");
    EXPECT_NE(error.find((exeDir / "velquin.ini").string()), std::string::npos) << error;
    EXPECT_NE(error.find((user / folderName / "velquin.ini").string()), std::string::npos) << error;

    test::writeFile(user / folderName / "velquin.ini", complete + "user\n");
    // Emptied first, so that the check below sees only what this load reports.
    error.clear();
    EXPECT_EQ(Config::load(std::nullopt, exeDir, &error).serverAddress, "user");
    EXPECT_EQ(error, "");

    // The user's file is still there, so this shows that the one beside the program goes first.
    test::writeFile(exeDir / "velquin.ini", complete + "beside\n");
    EXPECT_EQ(Config::load(std::nullopt, exeDir).serverAddress, "beside");

    test::writeFile(dir.path() / "given.ini", complete + "given\n");
    EXPECT_EQ(Config::load(dir.path() / "given.ini", exeDir).serverAddress, "given");

    // A path given by the caller is the only one tried: both other files exist here, yet the
    // address stays empty.
    EXPECT_EQ(Config::load(dir.path() / "absent.ini", exeDir, &error).serverAddress, "");
    EXPECT_NE(error.find("absent.ini"), std::string::npos) << error;
}

}  // namespace

TEST(Config, ParsesEveryKeyAndKeepsDefaults) {
    // The text mixes what the parser must put up with: a comment line, spaces around the equals
    // sign, values that hold an equals sign themselves (only the first one splits, so s3cr=t stays
    // whole) and a section that appears twice.
    const Config c = Config::parse(
        "; deployment\n[server]\naddress = 10.0.0.5\naccount_port=9082\npoll_port=abc\n"
        "[update]\nhost=upd.example:8080\npublic_key=KEY=\n"
        "[database]\nport=3307\nuser=ro\npassword=s3cr=t\n"
        "[contact]\nservice_qq=12345\nforum_url=http://forum.example/\n"
        "[segment]\nhost=seg.example\nca_file=/tmp/ca.pem\n[storage]\nsettings_root=/tmp/vq\n"
        "[server]\nrelease_port=9107\n");
    EXPECT_EQ(c.serverAddress, "10.0.0.5");
    EXPECT_EQ(c.ports.account, 9082);
    EXPECT_EQ(c.ports.poll, 38123);  // malformed: default kept
    // Not named in the text, so the default stays, as with recharge below.
    EXPECT_EQ(c.ports.project, 83);
    EXPECT_EQ(c.ports.recharge, 16899);
    EXPECT_EQ(c.ports.release, 9107);  // a header may come back
    EXPECT_EQ(c.updateHost, "upd.example:8080");
    EXPECT_EQ(c.updatePublicKey, "KEY=");
    EXPECT_EQ(c.databasePort, 3307);
    EXPECT_EQ(c.databaseUser, "ro");
    EXPECT_EQ(c.databasePassword, "s3cr=t");
    EXPECT_EQ(c.serviceQq, "12345");
    EXPECT_EQ(c.forumUrl, "http://forum.example/");
    EXPECT_EQ(c.segmentHost, "seg.example");
    EXPECT_EQ(c.segmentCaFile, "/tmp/ca.pem");
    EXPECT_EQ(c.settingsRoot, "/tmp/vq");
    EXPECT_EQ(Config::parse("").databasePort, 3306);
}

TEST(Config, RequiredKeys) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> missing;
    };
    // The missing keys come as section and key, in a fixed order with the server first. An empty
    // value counts as missing, and so does a key under the wrong header: host under [server] does
    // not stand in for the update host. A byte-order mark must not hide the first header.
    const Case cases[] = {
        {"both", "[server]\naddress=a\n[update]\nhost=h\n", {}},
        {"byte-order mark", "\xEF\xBB\xBF[server]\naddress=a\n[update]\nhost=h\n", {}},
        {"empty file", "", {"[server] address", "[update] host"}},
        {"empty value", "[server]\naddress=\n[update]\nhost=h\n", {"[server] address"}},
        {"key in another section", "[server]\naddress=a\nhost=h\n", {"[update] host"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Config::parse(c.text).missingKeys(), c.missing) << c.what;
}

TEST(Config, ProtocolTextsAreGbk) {
    // Two words are spread over the keys so that neighbours differ, and a getter that returned the
    // wrong field would show.
    const Config c = Config::parse(
        "[server]\naddress=用户\n[update]\nhost=密码\n[segment]\nhost=用户\n"
        "[database]\nuser=密码\npassword=用户\n[contact]\nservice_qq=用户\n");
    EXPECT_EQ(c.serviceQq, "\xE7\x94\xA8\xE6\x88\xB7");  // the file's UTF-8, for widgets
    // The same two words in GBK, two bytes a character, written as bytes so that the test does not
    // lean on the converter it checks.
    const std::string user = "\xD3\xC3\xBB\xA7", password = "\xC3\xDC\xC2\xEB";
    EXPECT_EQ(c.serverAddressGbk(), user);
    EXPECT_EQ(c.updateHostGbk(), password);
    EXPECT_EQ(c.segmentHostGbk(), user);
    EXPECT_EQ(c.databaseUserGbk(), password);
    EXPECT_EQ(c.databasePasswordGbk(), user);
}

TEST(Config, SettingsRootPath) {
    // Without a configured folder the default applies; a configured one is used as it stands.
    EXPECT_EQ(Config{}.settingsRootPath(), Config::defaultSettingsRoot());
    EXPECT_EQ(Config::parse("[storage]\nsettings_root=/srv/vq\n").settingsRootPath(), "/srv/vq");
}

TEST(Config, NotifySwitch) {
    // Only a clear no turns notifications off, in either case of letters; a word that is not
    // understood leaves them on.
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"[notify]\nenabled=0\n", false},
        {"[notify]\nenabled=Off\n", false},
        {"[notify]\nenabled=false\n", false},
        {"[notify]\nenabled=1\n", true},
        {"[notify]\nenabled=maybe\n", true},
    };
    for (const auto& [text, enabled] : cases) EXPECT_EQ(Config::parse(text).notifyEnabled, enabled) << text;
}

TEST(Config, HistorySettings) {
    const struct {
        const char* text;
        bool enabled;
        // 0 is a valid number of days and is kept, while -5 and a word fall back to 90.
        int keepDays;
    } cases[] = {
        {"", true, 90},
        {"[history]\nenabled=0\n", false, 90},
        {"[history]\nkeep_days=30\n", true, 30},
        {"[history]\nkeep_days=0\n", true, 0},
        {"[history]\nkeep_days=-5\n", true, 90},
        {"[history]\nkeep_days=many\n", true, 90},
    };
    for (const auto& c : cases) {
        const Config config = Config::parse(c.text);
        EXPECT_EQ(config.historyEnabled, c.enabled) << c.text;
        EXPECT_EQ(config.historyKeepDays, c.keepDays) << c.text;
    }
}

// The user's configuration folder: XDG's on Linux, the application-data folder on Windows.
TEST(Config, LoadOrder) {
#ifdef _WIN32
    checkLoadOrder("APPDATA", "Velquin");
#else
    checkLoadOrder("XDG_CONFIG_HOME", "velquin");
#endif
}

TEST(Config, UserFolders) {
    test::TempDir dir;
#ifdef _WIN32
    // On Windows one variable decides both the configuration file and the settings folder.
    const ScopedEnv appData("APPDATA", dir.path());
    EXPECT_EQ(userConfigFile(), dir.path() / "Velquin" / "velquin.ini");
    EXPECT_EQ(Config::defaultSettingsRoot(), dir.path() / "Velquin");
#else
    // On Linux the two have separate variables; different folders here show that neither is taken
    // for the other.
    const ScopedEnv config("XDG_CONFIG_HOME", dir.path() / "config");
    const ScopedEnv data("XDG_DATA_HOME", dir.path() / "data");
    EXPECT_EQ(userConfigFile(), dir.path() / "config" / "velquin" / "velquin.ini");
    EXPECT_EQ(Config::defaultSettingsRoot(), dir.path() / "data" / "velquin");
#endif
}

// The client shows these to its user as they are: in Chinese, naming the file and the key.
TEST(Config, LoadErrorsNameTheFileAndTheMissingKey) {
    test::TempDir dir;
    const auto file = dir.path() / "partial.ini";
    const auto absent = dir.path() / "absent.ini";
    test::writeFile(file, "[server]\naddress=a\n");
    test::writeFile(dir.path() / "empty.ini", "# nothing yet\n");
    // Never created, and neither is the user's folder below, so the case without a given path
    // finds no file in either place.
    const auto exeDir = dir.path() / "bin";
    const ScopedEnv userFolder(
#ifdef _WIN32
        "APPDATA",
#else
        "XDG_CONFIG_HOME",
#endif
        dir.path() / "user");
    struct Case {
        std::optional<std::filesystem::path> given;
        std::string error;
    };
    // Missing keys and searched places are both joined with the Chinese enumeration comma. The
    // file that cannot be read has a message of its own, apart from the one that lacks keys.
    const Case cases[] = {
        {file, "配置文件 " + file.string() + " 缺少 [update] host"},
        {dir.path() / "empty.ini",
         "配置文件 " + (dir.path() / "empty.ini").string() + " 缺少 [server] address、[update] host"},
        {absent, "无法读取配置文件 " + absent.string()},
        {std::nullopt, "没有配置文件：找过 " + (exeDir / "velquin.ini").string() + "、" + userConfigFile().string()},
    };
    for (const Case& c : cases) {
        std::string error;
        Config::load(c.given, exeDir, &error);
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // An incomplete file is reported but its values are still returned, so the caller can show
    // what is there.
    EXPECT_EQ(Config::load(file, dir.path(), &error).serverAddress, "a");
}

// What the first-run settings window writes is read back whole.
TEST(Config, IniTextReadsBackToTheSameValues) {
    Config c;
    c.serverAddress = "平台.example";
    c.ports.poll = 40001;
    c.updateHost = "upd.example:8080";
    c.updatePublicKey = "KEY=";
    c.databasePort = 3307;
    c.databaseUser = "ro";
    // Holds the characters that start a comment or split a line, which must survive inside a
    // value.
    c.databasePassword = "a;b#c=d";
    c.serviceQq = "12345";
    c.forumUrl = "http://forum.example/?a=1";
    c.segmentHost = "seg.example";
    c.settingsRoot = "/tmp/vq";
    c.notifyEnabled = false;
    const Config back = Config::parse(configIniText(c));
    // Comparing the texts covers whatever configIniText writes; the checks below also hold values
    // against the originals, since a key lost in both texts would go unnoticed.
    EXPECT_EQ(configIniText(back), configIniText(c));
    EXPECT_EQ(back.serverAddress, "平台.example");
    EXPECT_EQ(back.ports.poll, 40001);
    // Left alone above, so the default has to come back.
    EXPECT_EQ(back.ports.account, 82);
    EXPECT_EQ(back.databasePassword, "a;b#c=d");
    EXPECT_FALSE(back.notifyEnabled);
    EXPECT_TRUE(back.missingKeys().empty());

    Config injected;
    // Written out raw, the line breaks would open an [update] section and set its host.
    injected.serverAddress = "a\n[update]\nhost=evil";
    EXPECT_EQ(Config::parse(configIniText(injected)).updateHost, "");  // a value cannot add a key
}
