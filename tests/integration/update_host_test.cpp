// The simulator's update host and the background downloader against it, over real HTTP.
#include <gtest/gtest.h>
#include <httplib.h>

#include <future>

#include "ControlFormat.h"
#include "Simulator.h"
#include "base/Text.h"
#include "core/Config.h"
#include "platform/Downloader.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
namespace sim = velquin::sim;
using velquin::Downloader;
using velquin::DownloadOutcome;
using velquin::DownloadTimeouts;

// Checks the simulator's update host, first with a plain HTTP client and then with the background
// Downloader. Each test writes its own host folder, starts a simulator inside the test process and
// downloads into a separate folder. download() waits for the finished event and returns the
// outcome with the announced and received sizes. Since the simulator is an object here, tests set
// its faults and stop it by direct calls.
std::string packageBytes() {
    std::string bytes(256 * 1024, '\0');
    // Byte 9 is 9 * 31 % 251 = 28. The period of 251 bytes fits no power-of-two buffer size, so a
    // block that is lost, repeated or out of place changes the content and not only the length.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 % 251);
    return bytes;
}

class UpdateHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        velquin::test::writeFile(m_hostDir.path() / "yh.txt", velquin::gbk("版本号:8.17\r\n"));
        velquin::test::writeFile(m_hostDir.path() / "ky.zip", m_package);
        velquin::test::writeFile(m_hostDir.path() / "ky.zip.sig", "c2lnbmF0dXJl\n");
        sim::SimOptions options;
        options.controlPort = -1;
        options.updateDir = m_hostDir.path();
        // Built here and not as a member initialiser, because the options need the folder path and
        // the files are written first.
        m_sim = std::make_unique<sim::Simulator>(options);
        std::string error;
        ASSERT_TRUE(m_sim->start(&error)) << error;
    }

    // Asks for the port on each call, since it comes from the running simulator and is not a fixed
    // number.
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_sim->updatePort()) + path;
    }

    // The initial -1 for total means that no size was announced.
    struct Result {
        DownloadOutcome outcome;
        std::int64_t total = -1;
        std::int64_t received = 0;
    };
    // Runs one download to the end (bounded) and reports what it saw.
    Result download(const std::string& path, DownloadTimeouts timeouts = {},
                    const std::function<void(Downloader&)>& meanwhile = {}) {
        Result result;
        // result and done come before downloader so that they outlive it: the event callbacks
        // write to both by reference.
        std::promise<DownloadOutcome> done;
        Downloader downloader;
        Downloader::Events events;
        events.totalSize = [&result](std::int64_t total) { result.total = total; };
        events.finished = [&done](const DownloadOutcome& outcome) { done.set_value(outcome); };
        auto finished = done.get_future();
        EXPECT_TRUE(downloader.start(url(path), m_file, std::move(events), timeouts));
        // Tried straight after the first start, and without events, so that a refused call cannot
        // complete the promise.
        EXPECT_FALSE(downloader.start(url(path), m_file, {}, timeouts)) << "one download per object";
        if (meanwhile) meanwhile(downloader);
        EXPECT_EQ(finished.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        result.outcome = finished.get();
        // Read after the outcome has arrived, so this is the final count and not a value from
        // mid-transfer.
        result.received = downloader.bytesReceived();
        return result;
    }

    const std::string m_package = packageBytes();
    velquin::test::TempDir m_hostDir;
    velquin::test::TempDir m_clientDir;
    const fs::path m_file = m_clientDir.path() / ".package.zip";
    std::unique_ptr<sim::Simulator> m_sim;
};

TEST_F(UpdateHostTest, ServesTheThreeFilesAndLogsThem) {
    httplib::Client client("127.0.0.1", m_sim->updatePort());
    struct Case {
        std::string path;
        int status;
        std::string body;
    };
    // The order of the first entries matters, because the log is checked by index below. The last
    // two must be refused: one file is not among those served, and the other path climbs out of
    // the host folder.
    const Case cases[] = {
        {"/yh.txt", 200, velquin::gbk("版本号:8.17\r\n")},
        {"/ky.zip", 200, m_package},
        {"/ky.zip.sig", 200, "c2lnbmF0dXJl\n"},
        {"/other.txt", 404, ""},
        {"/../seed.ini", 404, ""},
    };
    for (const auto& c : cases) {
        const auto reply = client.Get(c.path);
        // A transport failure gives an empty result, which must not be dereferenced in the checks
        // that follow.
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->status, c.status) << c.path;
        EXPECT_EQ(reply->body, c.body) << c.path;
    }
    const auto log = m_sim->requests();
    // A lower bound, so the test does not settle whether refused paths are logged as well.
    ASSERT_GE(log.size(), 3u);
    // method holds the file name without its slash, while rawPath keeps the path as requested.
    EXPECT_EQ(log[0].method, "yh.txt");
    EXPECT_EQ(log[0].port, m_sim->updatePort());
    EXPECT_EQ(log[1].rawPath, "/ky.zip");

    // The ports file is a client configuration that already names the update host.
    const auto config = velquin::Config::parse(m_sim->portsIni());
    EXPECT_EQ(config.updateHost, "127.0.0.1:" + std::to_string(m_sim->updatePort()));
}

TEST_F(UpdateHostTest, DownloaderFetchesTheWholeFileWithItsSize) {
    const Result result = download("/ky.zip");
    EXPECT_TRUE(result.outcome.ok) << result.outcome.error;
    EXPECT_EQ(result.total, static_cast<std::int64_t>(m_package.size()));
    EXPECT_EQ(result.received, static_cast<std::int64_t>(m_package.size()));
    // The sizes alone would not notice wrong bytes, so the content is compared too.
    EXPECT_EQ(velquin::test::readFile(m_file), m_package);
}

TEST_F(UpdateHostTest, DownloaderFailsOnBrokenTransfers) {
    struct Case {
        const char* what;
        sim::PackageFault fault;
        std::string path;
        bool stopHost;
    };
    const Case cases[] = {
        {"missing file", sim::PackageFault::none, "/nothing.zip", false},
        {"truncated", sim::PackageFault::truncate, "/ky.zip", false},
        {"stalled", sim::PackageFault::stall, "/ky.zip", false},
        {"host down", sim::PackageFault::none, "/ky.zip", true},
    };
    // With these limits a stalled transfer ends in a time-out long before the 30 s wait in
    // download() runs out.
    const DownloadTimeouts quick{std::chrono::milliseconds(2000), std::chrono::milliseconds(1000)};
    for (const auto& c : cases) {
        // Assigned for each case, so that a fault from the previous one does not carry over.
        m_sim->setPackageFault(c.fault);
        // The host stays down from here on, which is why this case comes last.
        if (c.stopHost) m_sim->stop();
        const Result result = download(c.path, quick);
        EXPECT_FALSE(result.outcome.ok) << c.what;
        // A broken transfer must be told apart from one that was cancelled on request.
        EXPECT_FALSE(result.outcome.cancelled) << c.what;
        EXPECT_FALSE(result.outcome.error.empty()) << c.what;
        EXPECT_LT(result.received, static_cast<std::int64_t>(m_package.size())) << c.what;
    }
}

TEST_F(UpdateHostTest, CancelEndsAStalledDownload) {
    m_sim->setPackageFault(sim::PackageFault::stall);
    const Result result = download("/ky.zip", {}, [this](Downloader& downloader) {
        // Bytes must have arrived before the cancel, otherwise the test could end a download that
        // had not yet stalled or even learned its size. A failed wait leaves only this lambda.
        ASSERT_TRUE(velquin::test::waitFor([&] { return downloader.bytesReceived() > 0; }));
        downloader.cancel();
    });
    EXPECT_FALSE(result.outcome.ok);
    EXPECT_TRUE(result.outcome.cancelled);
    // The full size is known from the announcement, even though the body never completed.
    EXPECT_EQ(result.total, static_cast<std::int64_t>(m_package.size()));
}

TEST_F(UpdateHostTest, DownloaderReplacesALinkInsteadOfWritingThroughIt) {
    velquin::test::TempDir outside;
    velquin::test::writeFile(outside.path() / "target", "precious");
    // Throws when the link cannot be made, which fails the test before any download starts.
    fs::create_symlink(outside.path() / "target", m_file);
    EXPECT_TRUE(download("/ky.zip").outcome.ok);
    EXPECT_EQ(velquin::test::readFile(outside.path() / "target"), "precious");
    // Together with the untouched target this shows that the link itself was replaced and not
    // followed.
    EXPECT_FALSE(fs::is_symlink(m_file));
}

}  // namespace
