#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/ConfigFile.h"
#include "support/TestSupport.h"

using namespace velquin;

TEST(Config, ParsesEveryKeyAndKeepsDefaults) {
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
    const Config c = Config::parse(
        "[server]\naddress=用户\n[update]\nhost=密码\n[segment]\nhost=用户\n"
        "[database]\nuser=密码\npassword=用户\n[contact]\nservice_qq=用户\n");
    EXPECT_EQ(c.serviceQq, "\xE7\x94\xA8\xE6\x88\xB7");  // the file's UTF-8, for widgets
    const std::string user = "\xD3\xC3\xBB\xA7", password = "\xC3\xDC\xC2\xEB";
    EXPECT_EQ(c.serverAddressGbk(), user);
    EXPECT_EQ(c.updateHostGbk(), password);
    EXPECT_EQ(c.segmentHostGbk(), user);
    EXPECT_EQ(c.databaseUserGbk(), password);
    EXPECT_EQ(c.databasePasswordGbk(), user);
}

TEST(Config, SettingsRootPath) {
    EXPECT_EQ(Config{}.settingsRootPath(), Config::defaultSettingsRoot());
    EXPECT_EQ(Config::parse("[storage]\nsettings_root=/srv/vq\n").settingsRootPath(), "/srv/vq");
}

TEST(Config, NotifySwitch) {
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

TEST(Config, LoadOrder) {
    test::TempDir dir;
    const auto exeDir = dir.path() / "bin";
    const auto xdg = dir.path() / "xdg";
    std::filesystem::create_directories(exeDir);
    std::filesystem::create_directories(xdg / "velquin");
    ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    const std::string complete = "[update]\nhost=h\n[server]\naddress=";

    std::string error;
    EXPECT_EQ(Config::load(std::nullopt, exeDir, &error).source, "");
    EXPECT_NE(error.find((exeDir / "velquin.ini").string()), std::string::npos) << error;
    EXPECT_NE(error.find((xdg / "velquin" / "velquin.ini").string()), std::string::npos) << error;

    test::writeFile(xdg / "velquin" / "velquin.ini", complete + "xdg\n");
    error.clear();
    EXPECT_EQ(Config::load(std::nullopt, exeDir, &error).serverAddress, "xdg");
    EXPECT_EQ(error, "");

    test::writeFile(exeDir / "velquin.ini", complete + "beside\n");
    EXPECT_EQ(Config::load(std::nullopt, exeDir).serverAddress, "beside");

    test::writeFile(dir.path() / "given.ini", complete + "given\n");
    EXPECT_EQ(Config::load(dir.path() / "given.ini", exeDir).serverAddress, "given");

    EXPECT_EQ(Config::load(dir.path() / "absent.ini", exeDir, &error).serverAddress, "");
    EXPECT_NE(error.find("absent.ini"), std::string::npos) << error;
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST(Config, LoadNamesTheFileAndTheMissingKey) {
    test::TempDir dir;
    const auto file = dir.path() / "partial.ini";
    test::writeFile(file, "[server]\naddress=a\n");
    std::string error;
    const Config c = Config::load(file, dir.path(), &error);
    EXPECT_EQ(c.serverAddress, "a");
    EXPECT_EQ(error, "configuration file " + file.string() + " lacks [update] host");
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
    c.databasePassword = "a;b#c=d";
    c.serviceQq = "12345";
    c.forumUrl = "http://forum.example/?a=1";
    c.segmentHost = "seg.example";
    c.settingsRoot = "/tmp/vq";
    c.notifyEnabled = false;
    const Config back = Config::parse(configIniText(c));
    EXPECT_EQ(configIniText(back), configIniText(c));
    EXPECT_EQ(back.serverAddress, "平台.example");
    EXPECT_EQ(back.ports.poll, 40001);
    EXPECT_EQ(back.ports.account, 82);
    EXPECT_EQ(back.databasePassword, "a;b#c=d");
    EXPECT_FALSE(back.notifyEnabled);
    EXPECT_TRUE(back.missingKeys().empty());

    Config injected;
    injected.serverAddress = "a\n[update]\nhost=evil";
    EXPECT_EQ(Config::parse(configIniText(injected)).updateHost, "");  // a value cannot add a key
}
