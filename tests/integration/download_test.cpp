// The background downloader against the simulator program's update host, over real HTTP: the whole
// file with its size, broken transfers, a cancel, and a link in the file's place.
#include <gtest/gtest.h>

#include <functional>
#include <future>

#include "base/Text.h"
#include "platform/Downloader.h"
#include "support/SimulatorProcess.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using velquin::Downloader;
using velquin::DownloadOutcome;
using velquin::DownloadTimeouts;

// Downloads a 256 KiB package from the simulator program's update host into a second temporary
// folder and compares the file, the announced size and the received count. The fixture's
// download() turns the callback-driven Downloader into one blocking call that returns all three
// results. Tests cause failures by setting a fault on the simulator, stopping it, or acting on the
// running download through the meanwhile callback.
std::string packageBytes() {
    std::string bytes(256 * 1024, '\0');
    // The pattern repeats every 251 bytes, a prime, so it does not line up with power-of-two
    // blocks. A lost 4096-byte block would shift the rest by 4096 % 251 = 80 places and show in
    // the comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 % 251);
    return bytes;
}

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        velquin::test::writeFile(m_hostDir.path() / "yh.txt", velquin::gbk("版本号:8.17\r\n"));
        velquin::test::writeFile(m_hostDir.path() / "ky.zip", m_package);
        std::string error;
        ASSERT_TRUE(m_sim.start(&error)) << error;
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_sim.updatePort()) + path;
    }

    // total stays -1 when the size was never announced, which keeps that apart from an announced
    // size of 0.
    struct Result {
        DownloadOutcome outcome;
        std::int64_t total = -1;
        std::int64_t received = 0;
    };
    // Runs one download to the end (bounded) and reports what it saw.
    Result download(const std::string& path, DownloadTimeouts timeouts = {},
                    const std::function<void(Downloader&)>& meanwhile = {}) {
        Result result;
        std::promise<DownloadOutcome> done;
        // Declared after result and done, so it is destroyed before them: its callbacks hold
        // references to both.
        Downloader downloader;
        Downloader::Events events;
        events.totalSize = [&result](std::int64_t total) { result.total = total; };
        // A promise takes one value, so a second finished event would throw here.
        events.finished = [&done](const DownloadOutcome& outcome) { done.set_value(outcome); };
        auto finished = done.get_future();
        EXPECT_TRUE(downloader.start(url(path), m_file, std::move(events), timeouts));
        // The refused start gets empty events, so it has no way to touch the promise of the first.
        EXPECT_FALSE(downloader.start(url(path), m_file, {}, timeouts)) << "one download per object";
        // Runs on the test's thread while the transfer goes on in the background.
        if (meanwhile) meanwhile(downloader);
        EXPECT_EQ(finished.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        result.outcome = finished.get();
        result.received = downloader.bytesReceived();
        return result;
    }

    const std::string m_package = packageBytes();
    velquin::test::TempDir m_hostDir;
    velquin::test::TempDir m_clientDir;
    const fs::path m_file = m_clientDir.path() / ".package.zip";
    // Initialised from m_hostDir, so it must stay declared below it. Destruction in reverse order
    // also ends the simulator object before the folder object.
    velquin::test::SimulatorProcess m_sim{{.updateDir = m_hostDir.path()}};
};

TEST_F(DownloadTest, FetchesTheWholeFileWithItsSize) {
    const Result result = download("/ky.zip");
    EXPECT_TRUE(result.outcome.ok) << result.outcome.error;
    EXPECT_EQ(result.total, static_cast<std::int64_t>(m_package.size()));
    EXPECT_EQ(result.received, static_cast<std::int64_t>(m_package.size()));
    EXPECT_EQ(velquin::test::readFile(m_file), m_package);
}

TEST_F(DownloadTest, FailsOnBrokenTransfers) {
    struct Case {
        const char* what;
        const char* fault;
        std::string path;
        bool stopHost;
    };
    const Case cases[] = {
        {"missing file", "none", "/nothing.zip", false},
        {"truncated", "truncate", "/ky.zip", false},
        {"stalled", "stall", "/ky.zip", false},
        {"host down", "none", "/ky.zip", true},
    };
    // Short time-outs let the stalled case fail well inside the 30 s that download() waits.
    const DownloadTimeouts quick{std::chrono::milliseconds(2000), std::chrono::milliseconds(1000)};
    for (const auto& c : cases) {
        // Set on each pass, since "none" has to clear the fault of the case before.
        m_sim.setPackageFault(c.fault);
        // Nothing starts the host again, so the case that stops it must stay last.
        if (c.stopHost) m_sim.stop();
        const Result result = download(c.path, quick);
        EXPECT_FALSE(result.outcome.ok) << c.what;
        EXPECT_FALSE(result.outcome.cancelled) << c.what;
        EXPECT_FALSE(result.outcome.error.empty()) << c.what;
        EXPECT_LT(result.received, static_cast<std::int64_t>(m_package.size())) << c.what;
    }
}

TEST_F(DownloadTest, CancelEndsAStalledDownload) {
    m_sim.setPackageFault("stall");
    const Result result = download("/ky.zip", {}, [](Downloader& downloader) {
        // Waits for the first bytes so that the cancel meets a transfer under way, not one still
        // connecting.
        ASSERT_TRUE(velquin::test::waitFor([&] { return downloader.bytesReceived() > 0; }));
        downloader.cancel();
    });
    EXPECT_FALSE(result.outcome.ok);
    EXPECT_TRUE(result.outcome.cancelled);
    // The size is announced ahead of the body, so it is complete although the transfer stalled.
    EXPECT_EQ(result.total, static_cast<std::int64_t>(m_package.size()));
}

// Windows makes links only with a privilege (and Wine makes none): the case lives where links exist.
#ifndef _WIN32
TEST_F(DownloadTest, ReplacesALinkInsteadOfWritingThroughIt) {
    velquin::test::TempDir outside;
    velquin::test::writeFile(outside.path() / "target", "precious");
    ASSERT_TRUE(velquin::test::makeSymlink(outside.path() / "target", m_file));
    EXPECT_TRUE(download("/ky.zip").outcome.ok);
    EXPECT_EQ(velquin::test::readFile(outside.path() / "target"), "precious");
    // The download must have put a regular file in the link's place, while the link's former
    // target keeps its content.
    EXPECT_FALSE(fs::is_symlink(m_file));
}
#endif

}  // namespace
