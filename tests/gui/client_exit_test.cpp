// "退出用户端" as the user meets it: the demonstration client (the client with a sign-in of its own) in a
// process of its own, its numbers' poll held open by the simulator, ends by itself once 确定 is pressed.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <string>

#include "base/Text.h"
#include "core/Config.h"
#include "core/ConfigFile.h"
#include "core/Version.h"
#include "platform/Signature.h"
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

TEST(ClientExit, EndsWhileItsPollIsHeldOpen) {
    test::TempDir dir;
    const std::filesystem::path hostDir = dir.path() / "host";
    std::filesystem::create_directories(hostDir);
    std::string versionFile = gbk("版本号:");
    versionFile.append(kVersion).append("\r\n");
    test::writeFile(hostDir / "yh.txt", versionFile);  // this very version: no update
    test::SimulatorProcess sim(test::SimulatorSetup{.smsDelaySeconds = -1, .updateDir = hostDir});
    std::string error;
    ASSERT_TRUE(sim.start(&error)) << error;

    Config config;
    config.serverAddress = "127.0.0.1";
    config.ports = sim.ports();
    config.updateHost = sim.endpoint(sim.updatePort());
    config.updatePublicKey = generateSigningKeys().publicKey;
    config.serviceQq = "800012345";
    config.settingsRoot = (dir.path() / "settings").string();
    const std::filesystem::path configFile = dir.path() / "velquin.ini";
    test::writeFile(configFile, configIniText(config));
    sim.setFault("yh_qm", "stall");

    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELQUIN_DEMO_AUTOLOGIN"), QStringLiteral("demo01:demo123456"));
    environment.insert(QStringLiteral("VELQUIN_DEMO_EXIT_BENCH"), QStringLiteral("2"));
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QStringLiteral(VELQUIN_DEMO_EXE),
                 {QStringLiteral("--config"), QString::fromStdString(configFile.string())});
    ASSERT_TRUE(client.waitForStarted(kHangGuardMs)) << client.errorString().toStdString();

    ASSERT_TRUE(nextLine(client).startsWith("ready")) << "two numbers taken, their poll under way";
    ASSERT_TRUE(test::waitFor([&] { return sim.stalledReplies() == 1; })) << "the poll held open by the server";
    client.write("go\n");
    ASSERT_TRUE(nextLine(client).startsWith("press"));
    ASSERT_TRUE(client.waitForFinished(kHangGuardMs)) << "the client still runs after 确定";
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0);
}

}  // namespace
