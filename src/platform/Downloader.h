#pragma once
// A background HTTP download to a file, on its own thread, with a notification when the total size
// is known and one when it has finished, and a query for the bytes received so far.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace velquin {

struct DownloadTimeouts {
    std::chrono::milliseconds connect{30000};  // name resolution and connection
    // The longest time without a byte arriving; the transfer then counts as failed. Unlike curl's
    // low-speed limit (an average over several seconds) this is exact to about a second.
    std::chrono::milliseconds stall{15000};
};

struct DownloadOutcome {
    bool ok = false;  // the whole body arrived with a success status
    bool cancelled = false;
    std::string error;  // for diagnostics
};

class Downloader final {
public:
    struct Events {
        std::function<void(std::int64_t totalBytes)> totalSize;  // at most once
        std::function<void(const DownloadOutcome&)> finished;    // exactly once per start
    };

    Downloader() = default;
    ~Downloader();  // cancels and waits for the thread
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // url in wire form. The file is created afresh (an existing file or link of that name is removed
    // first, never written through) and left as it is after a failure. Events run on the download
    // thread. False when a download of this object has already been started.
    bool start(std::string url, std::filesystem::path file, Events events, DownloadTimeouts timeouts = {});

    std::int64_t bytesReceived() const { return m_received.load(); }
    // Ends a running download soon (within about a second); finished still comes, with cancelled set.
    void cancel() { m_cancel = true; }

private:
    void run(const std::string& url, const std::filesystem::path& file, const Events& events,
             DownloadTimeouts timeouts);

    std::thread m_thread;
    std::atomic<std::int64_t> m_received{0};
    std::atomic<bool> m_cancel{false};
};

}  // namespace velquin
