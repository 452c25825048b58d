#pragma once
// The platform envelope: "http://host:port/method/username=U&password=P&k=v...", one GET, a GBK reply.
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/ApiReply.h"
#include "platform/HttpTransport.h"

namespace velquin {

struct ApiParam {
    std::string key;    // bare key: "id", "phone", "Fullname"
    std::string value;  // GBK text as the user or a reply gave it
    // The value is the output of urlEncodeUtf8 and goes on the wire as it stands.
    bool preEncoded = false;
};

struct ApiUrl {
    std::string text;  // the URL as the protocol writes it, values inserted unchanged
    std::string wire;  // what is sent: every value escaped so it cannot add or change a parameter
};

// How the last exchange of a client ended: a reply (of any content), no reply, or a stop request.
enum class Exchange { answered, failed, stopped };

struct Credentials {
    std::string userName;
    std::string password;
};

ApiUrl buildApiUrl(std::string_view endpoint, std::string_view method, const Credentials& credentials,
                   const std::vector<ApiParam>& params = {});

// Escapes a non-platform URL (version file, segment lookup): bytes that cannot stand raw in a request
// line are percent-encoded as UTF-8; the URL's own structure characters are kept.
std::string wireFormOfPlainUrl(std::string_view gbkUrl);

class ApiClient final {
public:
    // stop: see HttpTransport; a stopped exchange gives an empty reply.
    explicit ApiClient(std::string caFile = {}, std::stop_token stop = {})
        : m_http(std::move(caFile), stop), m_stop(std::move(stop)) {}

    void setStopToken(std::stop_token stop) {
        m_http.setStopToken(stop);
        m_stop = std::move(stop);
    }

    ApiReply call(std::string_view endpoint, std::string_view method, const Credentials& credentials,
                  const std::vector<ApiParam>& params = {}, const HttpTimeouts& timeouts = {});

    // A URL outside the platform envelope (version file, segment service); the body as bytes.
    std::string fetch(std::string_view gbkUrl, const HttpTimeouts& timeouts = {});

    // The URL of the last call, as the protocol writes it (for logs of tests; never holds secrets
    // beyond what the caller passed).
    const ApiUrl& lastUrl() const { return m_lastUrl; }
    // An empty reply text is also what a failed exchange gives: this tells them apart.
    Exchange lastExchange() const { return m_lastExchange; }

private:
    Exchange exchangeOf(const HttpResult& result) const;

    HttpTransport m_http;
    std::stop_token m_stop;
    ApiUrl m_lastUrl;
    Exchange m_lastExchange = Exchange::answered;
};

}  // namespace velquin
