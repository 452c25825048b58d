// The simulator's update host over real HTTP: the three files, its log, and its ports fragment.
#include <gtest/gtest.h>
#include <httplib.h>

#include "ControlFormat.h"
#include "Simulator.h"
#include "base/Text.h"
#include "core/Config.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
namespace sim = velquin::sim;

std::string packageBytes() {
    std::string bytes(256 * 1024, '\0');
    // The pattern repeats every 251 bytes (0, 31, 62, ...), which does not divide any power-of-two
    // block size, so a lost or swapped block shows up in the comparison. It also holds zero bytes,
    // which would expose handling the package as a C string.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 % 251);
    return bytes;
}

class UpdateHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The three files are in place before the simulator starts on their folder.
        velquin::test::writeFile(m_hostDir.path() / "yh.txt", velquin::gbk("版本号:8.17\r\n"));
        velquin::test::writeFile(m_hostDir.path() / "ky.zip", m_package);
        velquin::test::writeFile(m_hostDir.path() / "ky.zip.sig", "c2lnbmF0dXJl\n");
        sim::SimOptions options;
        options.controlPort = -1;
        options.updateDir = m_hostDir.path();
        m_sim = std::make_unique<sim::Simulator>(options);
        std::string error;
        ASSERT_TRUE(m_sim->start(&error)) << error;
    }

    const std::string m_package = packageBytes();
    // Declared before m_sim, so it is destroyed after it: the folder outlives the server that
    // reads from it.
    velquin::test::TempDir m_hostDir;
    std::unique_ptr<sim::Simulator> m_sim;
};

TEST_F(UpdateHostTest, ServesTheThreeFilesAndLogsThem) {
    httplib::Client client("127.0.0.1", m_sim->updatePort());
    struct Case {
        std::string path;
        int status;
        std::string body;
    };
    // The log checks below rely on this order: yh.txt is request 0 and ky.zip request 1. The last
    // two cases ask for a name that is not one of the three and for a path above the served
    // folder; both must give 404 with an empty body.
    const Case cases[] = {
        {"/yh.txt", 200, velquin::gbk("版本号:8.17\r\n")},
        {"/ky.zip", 200, m_package},
        {"/ky.zip.sig", 200, "c2lnbmF0dXJl\n"},
        {"/other.txt", 404, ""},
        {"/../seed.ini", 404, ""},
    };
    for (const auto& c : cases) {
        const auto reply = client.Get(c.path);
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->status, c.status) << c.path;
        EXPECT_EQ(reply->body, c.body) << c.path;
    }
    const auto log = m_sim->requests();
    // Guards the indexing below and leaves open whether the 404 requests are logged as well.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0].method, "yh.txt");
    EXPECT_EQ(log[0].port, m_sim->updatePort());
    EXPECT_EQ(log[1].rawPath, "/ky.zip");

    // The ports file is a client configuration that already names the update host.
    const auto config = velquin::Config::parse(m_sim->portsIni());
    EXPECT_EQ(config.updateHost, "127.0.0.1:" + std::to_string(m_sim->updatePort()));
}

}  // namespace
