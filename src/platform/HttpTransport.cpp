#include "platform/HttpTransport.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

#ifndef _WIN32
#include <malloc.h>
#endif

#include "platform/Curl.h"
#include "platform/StopWait.h"

namespace velquin {

namespace {

struct Transfer {
    const CurlApi* curl = nullptr;
    CURL* handle = nullptr;
    std::stop_token stop;
    std::string body;
    bool started = false;
};

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* userdata) {
    auto* t = static_cast<Transfer*>(userdata);
    const std::size_t n = size * count;
    if (n > HttpTransport::kMaxReplyBytes - t->body.size()) return 0;  // curl ends the exchange
    if (!t->started) {
        t->started = true;
        // Sized once from the announced length: growing by doubling would hold up to three times the body.
        curl_off_t length = -1;
        if (t->curl->easyGetinfo(t->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
            t->body.reserve(std::min(static_cast<std::size_t>(length), HttpTransport::kMaxReplyBytes));
    }
    t->body.append(data, n);
    return n;
}

std::atomic<std::int64_t> g_phaseLimitMs{0};

HttpTimeouts limited(HttpTimeouts t) {
    const std::chrono::milliseconds limit{g_phaseLimitMs.load(std::memory_order_relaxed)};
    if (limit.count() > 0) {
        for (auto* phase : {&t.resolve, &t.connect, &t.send, &t.receive}) *phase = std::min(*phase, limit);
    }
    return t;
}

int onProgress(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(userdata)->stop.stop_requested() ? 1 : 0;
}

}  // namespace

struct HttpTransport::Impl {
    const CurlApi* curl = nullptr;
    CURL* handle = nullptr;
    // The easy handle runs inside this multi handle, which keeps the connection cache between requests
    // and can be woken while it waits.
    CURLM* multi = nullptr;
    std::string caFile;
    std::stop_token stop;

    CURLcode perform(Transfer& transfer);
};

// A reply body of megabytes is allocated once per exchange, on the owner's thread. glibc raises its
// mmap threshold each time such a block is freed, so the next ones would come from that thread's heap
// and stay resident after use, a few megabytes per worker thread. A fixed threshold keeps every large
// block mapped and gives it back when freed. Windows' heap does that by itself for blocks of half a
// megabyte and more, and has no such setting.
namespace {
void keepLargeBlocksMapped() {
#ifndef _WIN32
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 256 * 1024); });
#endif
}
}  // namespace

HttpTransport::HttpTransport(std::string caFile, std::stop_token stop) : m_impl(std::make_unique<Impl>()) {
    keepLargeBlocksMapped();
    m_impl->curl = curlApi();
    m_impl->caFile = std::move(caFile);
    m_impl->stop = std::move(stop);
    if (!m_impl->curl) return;
    m_impl->handle = m_impl->curl->easyInit();
    m_impl->multi = m_impl->curl->multiInit();
}

HttpTransport::~HttpTransport() {
    if (m_impl->handle) m_impl->curl->easyCleanup(m_impl->handle);
    if (m_impl->multi) m_impl->curl->multiCleanup(m_impl->multi);
}

void HttpTransport::setStopToken(std::stop_token stop) {
    m_impl->stop = std::move(stop);
}

const char* HttpTransport::userAgent() {
    return "Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.2)";
}

CURLcode HttpTransport::Impl::perform(Transfer& transfer) {
    if (curl->multiAddHandle(multi, handle) != CURLM_OK) return CURLE_FAILED_INIT;
    // curl's own wait ends only on socket activity or its timers (about once a second): a stop request
    // wakes it, or it looks at the request every stopLook(), so that stopping never waits for a slow
    // server.
    const StopWake wake(transfer.stop, [this] { curl->multiWakeup(multi); });
    const int pollMs = static_cast<int>(std::min<std::chrono::milliseconds::rep>(1000, stopLook().count()));
    CURLcode code = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl->multiPerform(multi, &running) != CURLM_OK) {
            code = CURLE_RECV_ERROR;
            break;
        }
        if (transfer.stop.stop_requested()) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (running == 0) {
            int left = 0;
            code = CURLE_RECV_ERROR;
            while (const CURLMsg* message = curl->multiInfoRead(multi, &left)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == handle) code = message->data.result;
            }
            break;
        }
        if (curl->multiPoll(multi, nullptr, 0, pollMs, nullptr) != CURLM_OK) {
            code = CURLE_RECV_ERROR;
            break;
        }
    }
    curl->multiRemoveHandle(multi, handle);
    return code;
}

void HttpTransport::limitPhases(std::chrono::milliseconds longest) {
    g_phaseLimitMs.store(longest.count(), std::memory_order_relaxed);
}

HttpResult HttpTransport::get(const std::string& url, const HttpTimeouts& asked) {
    const HttpTimeouts timeouts = limited(asked);
    HttpResult result;
    CURL* h = m_impl->handle;
    if (!h || !m_impl->multi || m_impl->stop.stop_requested()) return result;
    const CurlApi& curl = *m_impl->curl;

    // Options are set afresh each time; only the connection cache of the multi handle stays.
    curl.easyReset(h);
    Transfer transfer{&curl, h, m_impl->stop, {}, false};
    curl.easySetopt(h, CURLOPT_URL, url.c_str());
    curl.easySetopt(h, CURLOPT_HTTPGET, 1L);
    curl.easySetopt(h, CURLOPT_USERAGENT, userAgent());
    curl.easySetopt(h, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easySetopt(h, CURLOPT_MAXREDIRS, 10L);
    curl.easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easySetopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easySetopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_impl->caFile.empty()) curl.easySetopt(h, CURLOPT_CAINFO, m_impl->caFile.c_str());
    curl.easySetopt(h, CURLOPT_WRITEFUNCTION, &appendBody);
    curl.easySetopt(h, CURLOPT_WRITEDATA, &transfer);
    // An announced length over the cap fails before any of the body is read.
    curl.easySetopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
    // Also called while connecting, so a stop ends every phase.
    curl.easySetopt(h, CURLOPT_NOPROGRESS, 0L);
    curl.easySetopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl.easySetopt(h, CURLOPT_XFERINFODATA, &transfer);

    // Resolution and connection share curl's connect phase; sending and receiving are bounded by a
    // stall limit and, as a hard stop, by the sum of all four phases.
    const auto connectMs = timeouts.resolve + timeouts.connect;
    const auto totalMs = connectMs + timeouts.send + timeouts.receive;
    const auto stallSeconds =
        std::max<long>(1, static_cast<long>(std::max(timeouts.send, timeouts.receive).count() / 1000));
    curl.easySetopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs.count()));
    curl.easySetopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(totalMs.count()));
    curl.easySetopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.easySetopt(h, CURLOPT_LOW_SPEED_TIME, stallSeconds);

    if (m_impl->perform(transfer) != CURLE_OK) return result;
    curl.easyGetinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
    long newConnections = 0;
    curl.easyGetinfo(h, CURLINFO_NUM_CONNECTS, &newConnections);
    result.reusedConnection = newConnections == 0;
    result.ok = true;
    result.body = std::move(transfer.body);
    return result;
}

}  // namespace velquin
