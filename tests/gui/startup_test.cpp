// Start-up of LoginWindow: clean-up of update leftovers, the version check, the settings store, the
// service addresses, the remembered credentials and the silent sign-in.
#ifndef _WIN32
#include <unistd.h>
#endif

#include <QTest>
#include <QTimer>

#include "app/ClientFlow.h"
#include "core/CredentialSeal.h"
#include "core/RememberedLogin.h"
#include "core/Startup.h"
#include "desktop/Installing.h"
#include "support/ClientFixture.h"
#include "update/UpdateWindow.h"

namespace velquin::test {

using namespace velquin::login;
using namespace velquin::app;
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class StartupTest : public ClientFixture {
protected:
    // The login window as the application runs it, with the update window it may hand over to.
    std::unique_ptr<ClientFlow> openLogin() {
        auto flow = std::make_unique<ClientFlow>(m_config, startupOptions(), m_clock);
        flow->loginWindow().show();
        return flow;
    }
    QString box(QWidget* window, const char* name) { return control<QLineEdit>(window, name)->text(); }
};

TEST_F(StartupTest, VersionFileDecidesWhetherToUpdate) {
    struct Case {
        const char* what;
        std::string versionFile;  // UTF-8; "<none>": no file on the host
        bool hostUp;
        bool updates;
    };
    const Case cases[] = {
        {"same version", "版本号:8.16", true, false},
        {"same version, text around", "最新客户端\r\n版本号: 8.16 \r\n下载地址", true, false},
        {"another version", "版本号:8.17", true, true},
        {"another version, first marker counts", "说明\r\n版本号:8.17\r\n版本号:8.16", true, true},
        {"no marker, a number", "8.17", true, false},
        {"marker without a number", "版本号:", true, false},
        {"marker with another colon", "版本号：8.17", true, false},
        {"no version file", "<none>", true, false},
        {"host unreachable", "版本号:8.17", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(hostDir() / "yh.txt");
        if (std::string(c.versionFile) != "<none>") publishVersion(gbk(c.versionFile));
        if (!c.hostUp) m_config.updateHost = "127.0.0.1:1";
        gui::Messages::setAnswerer([](const gui::ShownMessage&) { return true; });
        m_exitCodes.clear();

        auto flow = openLogin();
        LoginWindow* login = &flow->loginWindow();
        const auto result = login->runStartup();
        if (!c.updates) {
            EXPECT_EQ(result, LoginWindow::StartupResult::ready);
            EXPECT_EQ(flow->updateWindow(), nullptr);
            EXPECT_TRUE(login->isVisible());
            EXPECT_EQ(readFile(program() / "velquin"), "old executable");
            EXPECT_FALSE(flow->platform().deployment().endpoints.accountEndpoint.empty());
            continue;
        }
        // Moved aside, the update window in front; with no package on the host the update fails and
        // the executable comes back.
        EXPECT_EQ(result, LoginWindow::StartupResult::updating);
        ASSERT_NE(flow->updateWindow(), nullptr);
        EXPECT_TRUE(flow->updateWindow()->isVisible());
        EXPECT_FALSE(login->isVisible());
        const auto pauses = m_clock->pauses();
        EXPECT_NE(std::find(pauses.begin(), pauses.end(), 1000ms), pauses.end());
        QTRY_VERIFY_WITH_TIMEOUT(!m_exitCodes.empty(), 20000);
        EXPECT_EQ(messages(), QStringList{QStringLiteral("自动更新失败，请前往官网重新下载")});
        EXPECT_EQ(readFile(program() / "velquin"), "old executable");
        EXPECT_FALSE(fs::exists(program() / "velquin.gx"));
        m_config.updateHost = "127.0.0.1:" + std::to_string(m_sim->updatePort());
    }
}

// An installation that cannot replace itself (a package under /usr/bin, no update key) is never
// locked out by a new release: the user hears of the version once and signs in with this one.
TEST_F(StartupTest, UpdateThatCannotRunTellsTheNewVersionAndGoesOnToSignIn) {
    struct Case {
        const char* what;
        bool removeExecutable;  // the rename fails
        bool removeKey;         // nothing could be verified
        bool readOnlyFolder;    // the folder of an installed package
    };
    const Case cases[] = {{"rename fails", true, false, false},
                          {"no update key", false, true, false},
#ifndef _WIN32
                          // Windows: a folder's read-only attribute stops no writes; its access list
                          // does, which the core tests' folderWritable case covers.
                          {"folder not writable", false, false, true}
#endif
    };
    // The package manager's list of the client's files: it names this copy, or another one (a copy
    // unpacked or copied by hand beside an installed package).
    const fs::path packageList = root() / "velquin.list";
    desktop::setPackageFileList(packageList);
    std::vector<std::pair<Case, bool>> runs;
    for (const bool packaged : {false, true})
        for (const Case& c : cases) runs.emplace_back(c, packaged);
    for (const auto& [c, packaged] : runs) {
        SCOPED_TRACE(c.what + std::string(packaged ? ", installed by the package" : ", copied by hand"));
#ifndef _WIN32
        if (c.readOnlyFolder && ::geteuid() == 0) continue;  // root writes anywhere
#endif
        const fs::path listed = packaged ? program() / "velquin" : fs::path("/usr/bin/velquin");
        writeFile(packageList,
                  "/.\n/usr\n/usr/bin\n" + listed.string() + "\n/usr/share/applications/velquin.desktop\n");
        publishVersion(gbk("版本号:8.17"));
        if (c.removeExecutable) fs::remove(program() / "velquin");
        if (c.removeKey) m_config.updatePublicKey.clear();
        if (c.readOnlyFolder) fs::permissions(program(), fs::perms(0555));
        gui::Messages::setAnswerer([](const gui::ShownMessage&) { return true; });
        const auto before = snapshot(program());

        auto flow = openLogin();
        LoginWindow* login = &flow->loginWindow();
        EXPECT_EQ(login->runStartup(), LoginWindow::StartupResult::ready);
#ifdef _WIN32
        const QString example;  // no package manager to name
#else
        const QString example =
            packaged ? QStringLiteral("（例如 sudo apt install ./velquin_8.17_amd64.deb）") : QString();
#endif
        EXPECT_EQ(messages(), QStringList{QStringLiteral("新版本 8.17 已发布。此安装无法自动更新，"
                                                         "请从官网下载新版本的安装包并安装") +
                                          example + QStringLiteral("，本次仍可继续登录使用。")});
        EXPECT_TRUE(login->isVisible());
        EXPECT_EQ(flow->updateWindow(), nullptr);
        EXPECT_TRUE(m_exitCodes.empty());
        EXPECT_EQ(snapshot(program()), before);
        EXPECT_FALSE(flow->platform().deployment().endpoints.accountEndpoint.empty());

        fs::permissions(program(), fs::perms(0755));
        writeFile(program() / "velquin", "old executable");
        m_config.updatePublicKey = m_keys.publicKey;
    }
    desktop::setPackageFileList("/var/lib/dpkg/info/velquin.list");
}

TEST_F(StartupTest, RemovesUpdateLeftoversAtOnceAndTheMovedExecutableOnEveryTick) {
    for (const char* name : {"新Lorame.zip", "新Lorame客户端.exe.gx", "velquin.gx"}) writeFile(program() / name, "x");
    writeFile(program() / "ky.zip", "kept without an update");
    auto flow = openLogin();
    LoginWindow* login = &flow->loginWindow();
    ASSERT_EQ(login->runStartup(), LoginWindow::StartupResult::ready);
    EXPECT_EQ(snapshot(program()), (std::map<std::string, std::string>{{"velquin", "old executable"},
                                                                       {"ky.zip", "kept without an update"}}));

    auto* timer = login->findChild<QTimer*>(QStringLiteral("时钟1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 100);
    writeFile(program() / "velquin.gx", "moved aside by an update");
    QTRY_VERIFY_WITH_TIMEOUT(!fs::exists(program() / "velquin.gx"), 5000);
}

TEST_F(StartupTest, BuildsTheDeploymentAndPreparesTheStore) {
    m_config.ports.poll = 40001;
    m_config.ports.withdraw = 40001;
    auto flow = openLogin();
    LoginWindow* login = &flow->loginWindow();
    ASSERT_EQ(login->runStartup(), LoginWindow::StartupResult::ready);

    const Deployment& deployment = flow->platform().deployment();
    EXPECT_EQ(deployment.clientVersion, "8.16");
    EXPECT_EQ(deployment.updateHost, m_config.updateHost);
    EXPECT_EQ(deployment.serverAddress, "127.0.0.1");
    EXPECT_EQ(deployment.settingsRoot, settingsRoot().string());
    const auto port = [](int p) { return "127.0.0.1:" + std::to_string(p); };
    const auto& e = flow->platform().deployment().endpoints;
    const auto& p = m_sim->ports();
    const std::vector<std::pair<std::string, std::string>> endpoints{
        {e.accountEndpoint, port(p.account)},    {e.projectEndpoint, port(p.project)},
        {e.userEndpoint, port(p.user)},          {e.takeNumberEndpoint, port(p.takeNumber)},
        {e.releaseEndpoint, port(p.release)},    {e.pollEndpoint, "127.0.0.1:40001"},
        {e.recordsEndpoint, port(p.records)},    {e.sendSmsEndpoint, port(p.sendSms)},
        {e.withdrawEndpoint, "127.0.0.1:40001"}, {e.rechargeEndpoint, port(p.recharge)},
    };
    for (const auto& [actual, expected] : endpoints) EXPECT_EQ(actual, expected);

    // UTF-8 names (a narrow literal would be read in the code page on Windows).
    for (const char8_t* table : {u8"归属地", u8"用户", u8"标识", u8"商户信息"}) {
        EXPECT_TRUE(fs::is_directory(settingsRoot() / u8"设置" / table)) << reinterpret_cast<const char*>(table);
    }
    // A first run: empty boxes, and the silent sign-in still goes out with them.
    EXPECT_EQ(box(login, "编辑框_用户名"), QString());
    EXPECT_EQ(box(login, "编辑框_密码"), QString());
    const auto log = m_sim->requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rawPath, "/yh.txt");
    EXPECT_EQ(log[1].rawPath, "/sign/username=&password=");
    EXPECT_EQ(log[1].port, p.account);
    EXPECT_TRUE(flow->platform().account().serviceQq.empty()) << "a refusal teaches nothing";
}

TEST_F(StartupTest, RememberedCredentialsFillTheBoxes) {
    struct Case {
        const char* what;
        std::string stored;  // raw record; empty: written through rememberLogin
        QString userName;
        QString password;
        std::string signPath;
    };
    const Case cases[] = {
        {"sealed", "", QStringLiteral("demo01"), QStringLiteral("demo123456"),
         "/sign/username=demo01&password=demo123456"},
        {"clear password", "demo01|demo123456", QStringLiteral("demo01"), QStringLiteral("demo123456"),
         "/sign/username=demo01&password=demo123456"},
        {"more than two fields", "demo01|demo123456|x", QStringLiteral("demo01"), QStringLiteral("demo123456"),
         "/sign/username=demo01&password=demo123456"},
        {"no separator", "demo01", QString(), QString(), "/sign/username=&password="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(settingsRoot());
        Settings settings;
        prepareSettingsStore(settings, settingsRoot());
        if (c.stored.empty()) {
            ASSERT_TRUE(rememberLogin(settings, settingsRoot(), CredentialSeal(sealKeyFile(settingsRoot())),
                                      {"demo01", "demo123456"}));
        } else {
            ASSERT_TRUE(settings.writeField(gbk("商户信息"), gbk("用户"), gbk("用户"), c.stored).ok);
        }
        m_sim->clearRequests();

        auto flow = openLogin();

        LoginWindow* login = &flow->loginWindow();
        ASSERT_EQ(login->runStartup(), LoginWindow::StartupResult::ready);
        EXPECT_EQ(box(login, "编辑框_用户名"), c.userName);
        EXPECT_EQ(box(login, "编辑框_密码"), c.password);
        const auto log = m_sim->requests();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[1].rawPath, c.signPath);
        // Only the service QQ of an accepted reply is taken; nobody is signed in by it.
        EXPECT_EQ(flow->platform().account().serviceQq, c.userName.isEmpty() ? "" : "800012345");
        EXPECT_TRUE(flow->platform().account().userName.empty());
        EXPECT_TRUE(flow->platform().account().balance.empty());
    }
}

TEST_F(StartupTest, ServerDownLeavesTheServiceQqEmpty) {
    m_config.ports.account = 1;
    auto flow = openLogin();
    LoginWindow* login = &flow->loginWindow();
    EXPECT_EQ(login->runStartup(), LoginWindow::StartupResult::ready);
    EXPECT_TRUE(flow->platform().account().serviceQq.empty());
    EXPECT_TRUE(messages().isEmpty());
}

}  // namespace
}  // namespace velquin::test
