// The whole self-update in a temporary program folder: the version check hands over to
// UpdateWindow, which downloads from the simulator's update host, verifies, unpacks, starts the new
// executable and ends. Every failure brings the previous executable back and writes nothing outside.
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include "app/ClientFlow.h"
#include "support/ClientFixture.h"
#include "update/UpdateWindow.h"

namespace velquin::test {

using namespace velquin::app;

using namespace velquin::update;
namespace {

namespace fs = std::filesystem;
using Kind = ZipEntry::Kind;

// Each test starts from an update host that announces 8.17, while the running client is 8.16, so
// startup leads into the update unless a test publishes another version.
class UpdateTest : public ClientFixture {
protected:
    // The base fixture has to be set up first, because publishing the version builds on what it
    // prepared. The line is written in GBK with a CRLF end.
    void SetUp() override {
        ClientFixture::SetUp();
        publishVersion(gbk("版本号:8.17\r\n"));
    }

    // Everything of the test folder except the update host's own files.
    std::map<std::string, std::string> clientSide() const {
        // Erasing hands back the next iterator, so the loop must not also advance after an erase.
        // Keys match by prefix: anything whose path starts with "host" drops out, and what remains
        // can be compared before and after an update.
        auto files = snapshot(root());
        for (auto it = files.begin(); it != files.end();) {
            it = it->first.starts_with("host") ? files.erase(it) : std::next(it);
        }
        return files;
    }

    // Runs the version check up to the hand-over and returns the flow, which the caller has to
    // keep while it uses the window. The result is checked with EXPECT because ASSERT cannot be
    // used in a function that returns a value, so callers test updateWindow() for null themselves.
    std::unique_ptr<ClientFlow> startUpdate() {
        auto flow = std::make_unique<ClientFlow>(m_config, startupOptions(), m_clock);
        flow->loginWindow().show();
        EXPECT_EQ(flow->loginWindow().runStartup(), LoginWindow::StartupResult::updating);
        return flow;
    }

    QString status(UpdateWindow* window) { return control<QLabel>(window, "透明标签3")->text(); }
    int bar(UpdateWindow* window) { return control<QProgressBar>(window, "进度条1")->value(); }
};

TEST_F(UpdateTest, GoodPackageReplacesTheExecutableAndStartsIt) {
    // The package holds a plain file, a directory entry and a file inside that directory, so
    // unpacking has to deal with nesting as well as with the executable.
    publishPackage({{"velquin", "new executable", Kind::file, 0755},
                    {"share/", "", Kind::directory, 0755},
                    {"share/readme.txt", "notes", Kind::file, 0644}});
    // The same update runs twice, first with a start that works and then with one that fails.
    // Installing must end the same way in both rounds; just the message differs.
    for (const bool startable : {true, false}) {
        SCOPED_TRACE(startable ? "started" : "cannot be started");
        m_startSucceeds = startable;
        gui::Messages::setAnswerer([](const gui::ShownMessage&) { return true; });
        // The wait below ends as soon as an exit code is present, so one left over from the first
        // round would end the second before it had begun.
        m_exitCodes.clear();
        m_started.clear();
        // The first round left the new files in place. Removing share and writing the old
        // executable again makes the second round prove its own replacement.
        fs::remove_all(program() / "share");
        writeFile(program() / "velquin", "old executable");

        auto flow = startUpdate();
        UpdateWindow* window = flow->updateWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("用户端更新"));
        EXPECT_EQ(window->size(), QSize(401, 89));
        EXPECT_EQ(control<QProgressBar>(window, "进度条1")->maximum(), 10);
        EXPECT_FALSE(flow->loginWindow().isVisible());

        // QTRY keeps the event loop turning while it waits, which the update needs to make
        // progress. It gives up after 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!m_exitCodes.empty(), 20000);
        EXPECT_EQ(m_exitCodes, std::vector<int>{0});
        EXPECT_EQ(m_started, QStringList{QString::fromStdString((program() / "velquin").string())});
        EXPECT_EQ(m_startArguments, (QStringList{QStringLiteral("--config"), QStringLiteral("client.ini")}));
        // A new executable that cannot be started is no failed update: the exit code stays 0 and
        // the new files stay, but the user is asked to open the program by hand.
        EXPECT_EQ(messages(), startable ? QStringList{} : QStringList{QStringLiteral("已更新完毕从新打开本程序")});
        EXPECT_EQ(status(window), QStringLiteral("更新完成"));
        EXPECT_EQ(bar(window), 10);
        // The whole folder is compared, so a leftover package or a velquin.gx would fail here too.
        // A directory appears in the snapshot with "/" as its content.
        EXPECT_EQ(snapshot(program()),
                  (std::map<std::string, std::string>{
                      {"velquin", "new executable"}, {"share", "/"}, {"share/readme.txt", "notes"}}));
#ifndef _WIN32
        // Windows runs a program by its name, not by a mode bit.
        EXPECT_TRUE((fs::status(program() / "velquin").permissions() & fs::perms::owner_exec) != fs::perms::none);
#endif
        // Looks for one pause of two seconds anywhere among those the fake clock recorded; other
        // pauses may come before or after it.
        const auto pauses = m_clock->pauses();
        EXPECT_NE(std::find(pauses.begin(), pauses.end(), std::chrono::milliseconds(2000)), pauses.end());
    }
}

TEST_F(UpdateTest, EveryFailurePutsThePreviousExecutableBack) {
    const std::vector<ZipEntry> good{{"velquin", "new executable", Kind::file, 0755}};
    // The fields after entries are filled by position in the table below, so a new field belongs
    // at the end or every row has to be adapted. Rows that leave fields out get the defaults:
    // right key, signature present, no fault, package arrives.
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
        bool otherKey = false;
        bool noSignature = false;
        sim::PackageFault fault = sim::PackageFault::none;
        bool noPackage = false;
        bool downloaded = true;  // the signature is fetched once the package has arrived
    };
    // Reading the last row as an example: otherKey false, noSignature false, fault none, noPackage
    // true, downloaded false. The package is then missing on the host and the signature must never
    // be asked for.
    const Case cases[] = {
        {"bad signature", good, true},
        {"no signature", good, false, true},
        {"zip slip", {{"velquin", "new executable", Kind::file, 0755}, {"../evil.txt", "x"}}},
        {"absolute entry",
         {{"velquin", "new", Kind::file, 0755}, {(fs::temp_directory_path() / "velquin-evil").string(), "x"}}},
        {"link leaving", {{"velquin", "new", Kind::file, 0755}, {"escape", "../..", Kind::symlink, 0777}}},
        {"no executable in the package", {{"other", "x"}}},
        {"truncated download", good, false, false, sim::PackageFault::truncate, false, false},
        {"stalled download", good, false, false, sim::PackageFault::stall, false, false},
        {"no package", good, false, false, sim::PackageFault::none, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // For the bad signature case a freshly generated key signs the package, so the signature
        // is well formed but does not belong to the expected key.
        publishPackage(c.entries, {.secretKey = c.otherKey ? generateSigningKeys().secretKey : std::string()});
        // The files are taken away after publishing, so the version announcement stays and the
        // update still begins.
        if (c.noSignature) fs::remove(hostDir() / "ky.zip.sig");
        if (c.noPackage) fs::remove(hostDir() / "ky.zip");
        m_sim->setPackageFault(c.fault);
        gui::Messages::setAnswerer([](const gui::ShownMessage&) { return true; });
        m_exitCodes.clear();
        m_started.clear();
        // The request log must cover this case alone, since a signature fetched in an earlier case
        // would otherwise be counted below.
        m_sim->clearRequests();
        // Taken before the update starts, while the executable still has its own name. After a
        // failure the client's side must match this state exactly.
        const auto before = clientSide();

        auto flow = startUpdate();
        ASSERT_NE(flow->updateWindow(), nullptr);
        // The stalled download has to end within this limit as well, so the client itself must
        // give up on a transfer that stops moving.
        QTRY_VERIFY_WITH_TIMEOUT(!m_exitCodes.empty(), 20000);
        EXPECT_EQ(m_exitCodes, std::vector<int>{1});
        EXPECT_EQ(messages(), QStringList{QStringLiteral("自动更新失败，请前往官网重新下载")});
        EXPECT_TRUE(m_started.isEmpty());
        EXPECT_EQ(clientSide(), before) << "executable back, package gone, nothing else written";
        // The absolute entry points straight into the system's temporary folder, which the
        // snapshot of the test folder does not cover, so it is checked separately.
        EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "velquin-evil"));
        const auto log = m_sim->requests();
        const bool signatureFetched =
            std::any_of(log.begin(), log.end(), [](const auto& r) { return r.rawPath == "/ky.zip.sig"; });
        // Fixes the order of the downloads: package first, signature second. A package that was
        // cut short, stalled or missing ends the update before the second request.
        EXPECT_EQ(signatureFetched, c.downloaded);
        m_sim->setPackageFault(sim::PackageFault::none);
    }
}

// yh.txt is unsigned: an attacker may announce any version, but only the signed one counts.
TEST_F(UpdateTest, SignedVersionMustBeTheAnnouncedOneAndNoOlderThanTheRunningOne) {
    struct Case {
        const char* what;
        const char* announced;  // yh.txt; the running client is 8.16
        const char* signedVersion;
        const char* versionLine;  // what ky.zip.sig claims instead of the signed version, or nullptr
        bool installs;
    };
    // Versions compare number by number: 8.100 is newer than 8.16 because 100 > 16, and 8.9 is
    // older because 9 < 16, though as text both would come out the other way round. 8.16.0 equals
    // 8.16 and may be installed. The older versions also reach the update window, so the refusal
    // happens there and not in the version check.
    const Case cases[] = {
        {"newer, as announced", "8.17", "8.17", nullptr, true},
        {"newer only by numbers", "8.100", "8.100", nullptr, true},
        {"the running release written longer", "8.16.0", "8.16.0", nullptr, true},
        {"downgrade", "8.15", "8.15", nullptr, false},
        {"downgrade only by numbers", "8.9", "8.9", nullptr, false},
        {"newer than announced", "8.17", "8.18", nullptr, false},
        {"older than announced", "8.18", "8.17", nullptr, false},
        {"downgrade with its version line raised", "8.17", "8.15", "8.17", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        publishVersion(gbk("版本号:") + c.announced + "\r\n");
        publishPackage({{"velquin", "new executable", Kind::file, 0755}}, {.version = c.signedVersion});
        if (c.versionLine) {
            const std::string signatureFile = readFile(hostDir() / "ky.zip.sig");
            // Swaps just the first line and keeps the rest from the line break on. The file then
            // claims 8.17, as announced, while its signature was made for 8.15.
            writeFile(hostDir() / "ky.zip.sig", c.versionLine + signatureFile.substr(signatureFile.find('\n')));
        }
        // An earlier row may have installed the new executable, so the old one is put back before
        // the snapshot is taken.
        writeFile(program() / "velquin", "old executable");
        gui::Messages::setAnswerer([](const gui::ShownMessage&) { return true; });
        m_exitCodes.clear();
        m_started.clear();
        const auto before = clientSide();

        auto flow = startUpdate();
        ASSERT_NE(flow->updateWindow(), nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!m_exitCodes.empty(), 20000);
        if (c.installs) {
            EXPECT_EQ(m_exitCodes, std::vector<int>{0});
            EXPECT_TRUE(messages().isEmpty());
            EXPECT_EQ(m_started.size(), 1);
            EXPECT_EQ(snapshot(program()), (std::map<std::string, std::string>{{"velquin", "new executable"}}));
        } else {
            EXPECT_EQ(m_exitCodes, std::vector<int>{1});
            EXPECT_EQ(messages(), QStringList{QStringLiteral("自动更新失败，请前往官网重新下载")});
            EXPECT_TRUE(m_started.isEmpty());
            EXPECT_EQ(clientSide(), before) << "executable back, package gone";
        }
    }
}

TEST_F(UpdateTest, ProgressRunsATenthAheadAndClosingTheWindowRestores) {
    publishPackage({{"velquin", std::string(64 * 1024, 'n'), Kind::file, 0755}});
    // The stall keeps the download open halfway, which leaves time to look at the window and to
    // close it in the middle of an update.
    m_sim->setPackageFault(sim::PackageFault::stall);
    auto flow = startUpdate();
    UpdateWindow* window = flow->updateWindow();
    ASSERT_NE(window, nullptr);
    // Nothing has arrived yet, so the position is 0 and the bar shows 0 + 1.
    EXPECT_EQ(bar(window), 1) << "right after the window opens";
    EXPECT_EQ(status(window), QStringLiteral("更新包正在下载中...请稍后..."));
    // The old executable is already set aside under another name while the download runs, so every
    // way out of the update has to bring it back.
    EXPECT_TRUE(fs::exists(program() / "velquin.gx"));
    EXPECT_FALSE(fs::exists(program() / "velquin"));
    // Half the package arrives; the next tick shows 5 + 1.
    QTRY_COMPARE_WITH_TIMEOUT(bar(window), 6, 10000);

    window->close();
    // Closing counts as the user's choice: exit code 0 and no message, unlike the 1 and the
    // message of a failure. There is no wait here, so the restore has to be finished when close()
    // returns.
    EXPECT_EQ(m_exitCodes, std::vector<int>{0});
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(snapshot(program()), (std::map<std::string, std::string>{{"velquin", "old executable"}}));
}

// The position is rounded to the nearest tenth: 49 of 1000 is 0.49 and gives 0, 50 is 0.5 and
// gives 1, 949 gives 9 and 950 gives 10. An unknown total of 0 gives 0 even after 500 bytes, so
// nothing is divided by it.
TEST(UpdateProgress, PositionInTenths) {
    struct Case {
        std::int64_t received;
        std::int64_t total;
        int position;
    };
    const Case cases[] = {{0, 0, 0},     {500, 0, 0},    {0, 1000, 0},    {49, 1000, 0},
                          {50, 1000, 1}, {949, 1000, 9}, {950, 1000, 10}, {1000, 1000, 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(UpdateWindow::progressPosition(c.received, c.total), c.position) << c.received << "/" << c.total;
    }
}

}  // namespace
}  // namespace velquin::test
