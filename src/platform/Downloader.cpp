/*
 * Streams one HTTP body into a newly created file on a background thread. start() moves its
 * arguments into that thread, where run() creates the file, sets up a curl handle and blocks in
 * easyPerform. Meanwhile curl calls writeBody() with data and onProgress() to report the size and
 * to check for a cancel or a stall; both work on one Transfer. Other threads reach the running
 * transfer through the atomic byte count and cancel flag.
 */
#include "platform/Downloader.h"

#include "platform/Curl.h"
#include "platform/HttpTransport.h"
#include "platform/SafeFiles.h"

namespace velquin {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Lives on run()'s stack while easyPerform runs. The callbacks run on that same thread, so its
// plain fields need no lock.
struct Transfer {
    files::NewFile* file = nullptr;
    std::atomic<std::int64_t>* received = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    const Downloader::Events* events = nullptr;
    std::chrono::milliseconds stall{};
    SteadyClock::time_point deadline;
    curl_off_t lastBytes = 0;
    bool totalReported = false;
    bool stalled = false;
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (!t.file->write(std::string_view(data, bytes))) return 0;  // curl reports a write error
    *t.received += static_cast<std::int64_t>(bytes);
    return bytes;
}

// curl calls this often while data flows and about once a second while it does not.
int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto& t = *static_cast<Transfer*>(user);
    // The size is reported as soon as it is known, even by a call that then ends a cancelled transfer.
    if (total > 0 && !t.totalReported) {
        t.totalReported = true;
        if (t.events->totalSize) t.events->totalSize(static_cast<std::int64_t>(total));
    }
    if (*t.cancel) return 1;
    const auto clock = SteadyClock::now();
    // New bytes move the deadline: with a stall limit of 15 s, data seen at 20 s allows silence
    // until 35 s.
    if (now > t.lastBytes) {
        t.lastBytes = now;
        t.deadline = clock + t.stall;
    } else if (clock >= t.deadline) {
        // A stall and a cancel end the transfer with the same curl code; this flag lets run() tell
        // them apart.
        t.stalled = true;
        return 1;
    }
    return 0;
}

}  // namespace

// The join must come before the members go, as the thread uses the atomics. The object must not be
// destroyed from within an event, since that would be the thread joining itself.
Downloader::~Downloader() {
    cancel();
    if (m_thread.joinable()) m_thread.join();
}

bool Downloader::start(std::string url, std::filesystem::path file, Events events, DownloadTimeouts timeouts) {
    // The thread stays joinable after its work is done, because only the destructor joins it; one
    // object therefore serves one download.
    if (m_thread.joinable()) return false;
    m_thread = std::thread([this, url = std::move(url), file = std::move(file), events = std::move(events), timeouts] {
        run(url, file, events, timeouts);
    });
    return true;
}

void Downloader::run(const std::string& url, const std::filesystem::path& file, const Events& events,
                     DownloadTimeouts timeouts) {
    DownloadOutcome outcome;
    const auto finish = [&] {
        if (events.finished) events.finished(outcome);
    };

    std::error_code ec;
    // A failure to remove is not checked here: if the old name is still there, creating the file
    // fails and that is reported.
    std::filesystem::remove(file, ec);
    files::NewFile out(file, files::Access::ownerOnly);
    if (!out.isOpen()) {
        outcome.error = "cannot create " + files::printable(file);
        return finish();
    }
    const CurlApi* curl = curlApi();
    CURL* h = curl ? curl->easyInit() : nullptr;
    if (!h) {
        // The file is closed before the event, so the handler does not find it still held open.
        out.close();
        outcome.error = "libcurl is not usable";
        return finish();
    }

    Transfer t;
    t.file = &out;
    t.received = &m_received;
    t.cancel = &m_cancel;
    t.events = &events;
    t.stall = timeouts.stall;
    // No data can arrive before the connection stands, so the first deadline adds both limits: by
    // default 30 s + 15 s = 45 s.
    t.deadline = SteadyClock::now() + timeouts.connect + timeouts.stall;

    curl->easySetopt(h, CURLOPT_URL, url.c_str());
    curl->easySetopt(h, CURLOPT_HTTPGET, 1L);
    curl->easySetopt(h, CURLOPT_USERAGENT, HttpTransport::userAgent());
    curl->easySetopt(h, CURLOPT_NOSIGNAL, 1L);
    curl->easySetopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easySetopt(h, CURLOPT_MAXREDIRS, 10L);
    curl->easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // An error page is not a package.
    curl->easySetopt(h, CURLOPT_FAILONERROR, 1L);
    curl->easySetopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
    curl->easySetopt(h, CURLOPT_WRITEFUNCTION, &writeBody);
    curl->easySetopt(h, CURLOPT_WRITEDATA, &t);
    curl->easySetopt(h, CURLOPT_NOPROGRESS, 0L);
    curl->easySetopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl->easySetopt(h, CURLOPT_XFERINFODATA, &t);

    const CURLcode code = curl->easyPerform(h);
    curl->easyCleanup(h);
    // Closing can itself report a failed write, so its result counts towards ok.
    const bool closed = out.close();

    outcome.ok = code == CURLE_OK && closed;
    outcome.cancelled = code == CURLE_ABORTED_BY_CALLBACK && !t.stalled;
    if (t.stalled) {
        outcome.error = "no data for " + std::to_string(timeouts.stall.count()) + " ms";
    } else if (code != CURLE_OK) {
        outcome.error = curl->easyStrerror(code);
    } else if (!closed) {
        outcome.error = "cannot write " + files::printable(file);
    }
    finish();
}

}  // namespace velquin
