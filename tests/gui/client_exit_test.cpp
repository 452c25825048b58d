// The client as a process: the demonstration client (the client with a sign-in of its own) with its
// numbers' poll held open by the simulator ends by itself once 确定 on "退出用户端" is pressed, and
// killed outright it leaves its local history sound.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "app/Services.h"
#include "base/Text.h"
#include "core/Config.h"
#include "core/ConfigFile.h"
#include "core/History.h"
#include "core/Version.h"
#include "platform/Signature.h"
#include "platform/Sqlite.h"
#include "support/SimulatorProcess.h"
#include "support/TestSupport.h"

using namespace velquin;

namespace {

// How long a step may take before the test calls it a hang; the exit's own speed is bench/client_exit.sh's.
constexpr int kHangGuardMs = 30'000;

// The next line the client prints, up to kHangGuardMs.
QByteArray nextLine(QProcess& client) {
    while (!client.canReadLine()) {
        if (!client.waitForReadyRead(kHangGuardMs)) return {};
    }
    return client.readLine().trimmed();
}

// The demonstration client in a process of its own, signed in over a simulator whose poll it holds
// open, taking numbers (VELQUIN_DEMO_EXIT_BENCH) until it says it is ready.
class ClientProcess : public ::testing::Test {
protected:
    void startClient(int numbers) {
        const std::filesystem::path hostDir = m_dir.path() / "host";
        std::filesystem::create_directories(hostDir);
        std::string versionFile = gbk("版本号:");
        versionFile.append(kVersion).append("\r\n");
        test::writeFile(hostDir / "yh.txt", versionFile);  // this very version: no update
        m_sim.emplace(test::SimulatorSetup{.smsDelaySeconds = -1, .updateDir = hostDir});
        std::string error;
        ASSERT_TRUE(m_sim->start(&error)) << error;

        Config config;
        config.serverAddress = "127.0.0.1";
        config.ports = m_sim->ports();
        config.updateHost = m_sim->endpoint(m_sim->updatePort());
        config.updatePublicKey = generateSigningKeys().publicKey;
        config.serviceQq = "800012345";
        config.settingsRoot = (m_dir.path() / "settings").string();
        m_historyFile = app::historyFile(config);
        const std::filesystem::path configFile = m_dir.path() / "velquin.ini";
        test::writeFile(configFile, configIniText(config));
        m_sim->setFault("yh_qm", "stall");

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELQUIN_DEMO_AUTOLOGIN"), QStringLiteral("demo01:demo123456"));
        environment.insert(QStringLiteral("VELQUIN_DEMO_EXIT_BENCH"), QString::number(numbers));
        m_client.setProcessEnvironment(environment);
        m_client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_client.start(QStringLiteral(VELQUIN_DEMO_EXE),
                       {QStringLiteral("--config"), QString::fromStdString(configFile.string())});
        ASSERT_TRUE(m_client.waitForStarted(kHangGuardMs)) << m_client.errorString().toStdString();
        ASSERT_TRUE(nextLine(m_client).startsWith("ready")) << "the numbers taken, their poll under way";
        ASSERT_TRUE(test::waitFor([&] { return m_sim->stalledReplies() == 1; })) << "the poll held open by the server";
    }

    test::TempDir m_dir;
    std::optional<test::SimulatorProcess> m_sim;
    std::filesystem::path m_historyFile;
    QProcess m_client;
};

TEST_F(ClientProcess, EndsWhileItsPollIsHeldOpen) {
    ASSERT_NO_FATAL_FAILURE(startClient(2));
    m_client.write("go\n");
    ASSERT_TRUE(nextLine(m_client).startsWith("press"));
    ASSERT_TRUE(m_client.waitForFinished(kHangGuardMs)) << "the client still runs after 确定";
    EXPECT_EQ(m_client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_client.exitCode(), 0);
}

// Killed outright while its numbers are polled, the client leaves a sound history with every take it
// had written.
TEST_F(ClientProcess, KilledWhilePollingKeepsTheTakesItsHistoryHadWritten) {
    ASSERT_NO_FATAL_FAILURE(startClient(3));
    const auto takesWritten = [&]() -> std::int64_t {
        const auto db = sqlite::Connection::open(m_historyFile, sqlite::Connection::Open::readOnly, nullptr);
        if (!db) return -1;
        db->setBusyTimeout(std::chrono::milliseconds(1000));
        const auto count = db->single("SELECT count(*) FROM takes");
        return count ? std::stoll(*count) : -1;
    };
    ASSERT_TRUE(test::waitFor([&] { return takesWritten() == 3; })) << takesWritten();
    m_client.kill();
    ASSERT_TRUE(m_client.waitForFinished(kHangGuardMs));
    EXPECT_EQ(m_client.exitStatus(), QProcess::CrashExit);

    history::Opened opened = history::Store::open(m_historyFile, {0, localNow()});
    ASSERT_TRUE(opened.store);
    EXPECT_EQ(opened.message, "") << "not moved aside";
    const history::Statistics statistics = opened.store->statistics(history::Period::All, "", localNow());
    EXPECT_EQ(statistics.whole.taken, 3);
    EXPECT_EQ(opened.store->projects().size(), 1u);
}

}  // namespace
