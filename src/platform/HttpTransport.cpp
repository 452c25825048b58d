#include "platform/HttpTransport.h"

#include <algorithm>

#include "platform/Curl.h"

namespace velquin {

namespace {

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* userdata) {
    static_cast<std::string*>(userdata)->append(data, size * count);
    return size * count;
}

}  // namespace

struct HttpTransport::Impl {
    const CurlApi* curl = nullptr;
    CURL* handle = nullptr;
    std::string caFile;
};

HttpTransport::HttpTransport(std::string caFile) : m_impl(std::make_unique<Impl>()) {
    m_impl->curl = curlApi();
    m_impl->caFile = std::move(caFile);
    if (m_impl->curl) m_impl->handle = m_impl->curl->easyInit();
}

HttpTransport::~HttpTransport() {
    if (m_impl->handle) m_impl->curl->easyCleanup(m_impl->handle);
}

const char* HttpTransport::userAgent() {
    return "Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.2)";
}

HttpResult HttpTransport::get(const std::string& url, const HttpTimeouts& timeouts) {
    HttpResult result;
    CURL* h = m_impl->handle;
    if (!h) return result;
    const CurlApi& curl = *m_impl->curl;

    // Options are set afresh each time; the handle keeps only its connection cache between calls.
    curl.easyReset(h);
    std::string body;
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
    curl.easySetopt(h, CURLOPT_WRITEDATA, &body);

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

    if (curl.easyPerform(h) != CURLE_OK) return result;
    curl.easyGetinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
    long newConnections = 0;
    curl.easyGetinfo(h, CURLINFO_NUM_CONNECTS, &newConnections);
    result.reusedConnection = newConnections == 0;
    result.ok = true;
    result.body = std::move(body);
    return result;
}

}  // namespace velquin
