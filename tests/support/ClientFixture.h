/*
 * Builds a complete client environment for each test and takes it down again. SetUp lays out the
 * folders, starts the simulator, and only then fills m_config, because the ports are known only
 * once it runs. A test may still change m_config or publish another version or package before it
 * calls loginWindow(), which reads the configuration at that moment. The hooks write what the
 * client tried to do into the m_exitCodes, m_started and m_startArguments members, where the test
 * checks it. TearDown removes the hooks, since they are set process-wide and some point back into
 * the fixture.
 */
#pragma once
// A client run in a temporary folder against the simulator program with an update host: program
// folder, settings store, service ports and update key all point into the test's own folder.
// Message boxes, process starts and the process exit are recorded instead of happening.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/Startup.h"
#include "desktop/Process.h"
#include "gui/Messages.h"
#include "login/LoginWindow.h"
#include "platform/Signature.h"
#include "platform/ZipWrite.h"
#include "support/FakeClock.h"
#include "support/SignedInAccount.h"
#include "support/SimulatorProcess.h"
#include "support/TestSupport.h"

namespace velquin::test {

using namespace velquin::login;

// How the fixture signs the package it publishes.
struct PackageSigning {
    // Setting either field lets a test publish a signature that does not fit: one made for another
    // version, or one made with a key that m_config.updatePublicKey does not match.
    std::string version{};    // empty: the version yh.txt announces
    std::string secretKey{};  // empty: the configured key's
};

class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(program());
        fs::create_directories(hostDir());
        // Recognisable content, so a test can tell from a snapshot whether the executable was
        // replaced.
        writeFile(program() / "velquin", "old executable");
        fs::permissions(program() / "velquin", fs::perms(0755));
        publishVersion(gbk("版本号:8.16\r\n"));

        m_sim = std::make_unique<SimulatorProcess>(SimulatorSetup{.updateDir = hostDir()});
        std::string error;
        // A failure here ends SetUp and skips the test body, but TearDown still runs; clearing
        // hooks that were never set must therefore be harmless.
        ASSERT_TRUE(m_sim->start(&error)) << error;

        m_keys = generateSigningKeys();
        m_config.serverAddress = "127.0.0.1";
        m_config.ports = m_sim->ports();
        m_config.updateHost = "127.0.0.1:" + std::to_string(m_sim->updatePort());
        m_config.updatePublicKey = m_keys.publicKey;
        m_config.serviceQq = "800012345";
        m_config.settingsRoot = settingsRoot().string();
        // The client shares the fixture's clock, so advancing m_clock in a test moves the client's
        // time as well.
        m_client.clock = m_clock;

        // Answers each message box with true, so no test blocks on one.
        gui::Messages::setAnswerer([](const gui::ShownMessage&) { return true; });
        desktop::Process::setExitHook([this](int code) { m_exitCodes.push_back(code); });
        // m_started collects every program, while m_startArguments keeps only those of the latest
        // start. Setting m_startSucceeds to false makes the client see a failed start.
        desktop::Process::setStartHook([this](const QString& program, const QStringList& arguments) {
            m_started.push_back(program);
            m_startArguments = arguments;
            return m_startSucceeds;
        });
    }

    void TearDown() override {
        gui::Messages::setAnswerer({});
        desktop::Process::setExitHook({});
        desktop::Process::setStartHook({});
    }

    std::filesystem::path root() const { return m_dir.path(); }
    std::filesystem::path program() const { return root() / "program"; }
    std::filesystem::path hostDir() const { return root() / "host"; }
    std::filesystem::path settingsRoot() const { return root() / "settings"; }

    StartupOptions startupOptions() const {
        using std::chrono::milliseconds;
        return {{program(), "velquin"},
                {QStringLiteral("--config"), QStringLiteral("client.ini")},
                HttpTimeouts::all(milliseconds(5000)),
                DownloadTimeouts{milliseconds(5000), milliseconds(1000)}};
    }

    // LoginWindow alone, with a deployment built from m_config as it stands and an account not signed in.
    std::unique_ptr<LoginWindow> loginWindow() {
        // Built anew on each call, so changes to m_config made after this have no effect on the
        // window returned. Resetting the account drops what an earlier window may have signed in.
        m_client.deployment = Deployment::fromConfig(m_config);
        m_client.account = {};
        return std::make_unique<LoginWindow>(m_client.platform, m_client.account, *m_clock, startupOptions());
    }
    const Account& account() const { return m_client.account; }

    void publishVersion(const std::string& gbkText) const { writeFile(hostDir() / "yh.txt", gbkText); }

    // ky.zip and its signature file.
    void publishPackage(const std::vector<ZipEntry>& entries, const PackageSigning& signing = {}) const {
        // The ASSERTs here return from publishPackage only; the calling test goes on with the
        // failure recorded.
        ASSERT_TRUE(writeZip(hostDir() / "ky.zip", entries));
        // The version to sign is read from yh.txt as it stands now, so call publishVersion first:
        // a version published afterwards leaves the signature made for the earlier one. If yh.txt
        // offers none, the version is empty.
        const std::string version = signing.version.empty()
                                        ? startup::offeredVersion(readFile(hostDir() / "yh.txt")).value_or("")
                                        : signing.version;
        const std::string signatureFile = signPackage(hostDir() / "ky.zip", version,
                                                      signing.secretKey.empty() ? m_keys.secretKey : signing.secretKey);
        ASSERT_FALSE(signatureFile.empty()) << "version [" << version << "]";
        writeFile(hostDir() / "ky.zip.sig", signatureFile);
    }

    // Texts of the message boxes shown so far.
    static QStringList messages() {
        QStringList texts;
        for (const auto& m : gui::Messages::shown()) texts << m.text;
        return texts;
    }

    // Every file below folder with its content ("->target" for links, "/" for folders).
    static std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
        namespace fs = std::filesystem;
        // Sorted by path, so two snapshots compare with ==, whatever order the file system lists.
        // A missing folder gives the same empty map as an empty one.
        std::map<std::string, std::string> files;
        if (!fs::exists(folder)) return files;
        for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
            const auto relative = it->path().lexically_relative(folder).generic_string();
            // Tested first because is_directory() follows links: a link to a folder would
            // otherwise be recorded as "/" and its target lost.
            if (it->is_symlink()) {
                files[relative] = "->" + fs::read_symlink(it->path()).string();
            } else if (it->is_directory()) {
                files[relative] = "/";
            } else {
                files[relative] = readFile(it->path());
            }
        }
        return files;
    }

    template <class W>
    static W* control(QWidget* window, const char* utf8Name) {
        // Finds the child by type and object name. A missing one is reported and returned as null,
        // since ASSERT cannot be used in a function that returns a value; check before using it.
        W* w = window->findChild<W*>(QString::fromUtf8(utf8Name));
        EXPECT_NE(w, nullptr) << utf8Name;
        return w;
    }

    // The first member, hence the last destroyed: the simulator serves from a folder inside it and
    // goes first.
    TempDir m_dir;
    std::unique_ptr<SimulatorProcess> m_sim;
    SigningKeys m_keys;
    std::shared_ptr<FakeClock> m_clock = std::make_shared<FakeClock>();
    Config m_config;
    SignedInAccount m_client;  // what loginWindow() builds on
    std::vector<int> m_exitCodes;
    QStringList m_started;
    QStringList m_startArguments;
    bool m_startSucceeds = true;
};

}  // namespace velquin::test
