#include "core/ApiClient.h"

#include "base/Text.h"
#include "core/UrlEncode.h"

namespace velquin {

bool ApiReply::succeeded() const {
    static const std::string kSuccess = gbk("成功");
    return text::contains(text, kSuccess);
}

ApiUrl buildApiUrl(std::string_view endpoint, std::string_view method, const Credentials& credentials,
                   const std::vector<ApiParam>& params) {
    ApiUrl url;
    const std::string head = "http://" + std::string(endpoint) + "/" + std::string(method) + "/";
    url.text = head;
    url.wire = head;
    auto add = [&url](std::string_view separator, std::string_view key, std::string_view value, bool preEncoded) {
        url.text.append(separator).append(key).append("=").append(value);
        url.wire.append(separator).append(key).append("=");
        url.wire.append(preEncoded ? std::string(value) : percentEncodeValue(value));
    };
    add("", "username", credentials.userName, false);
    add("&", "password", credentials.password, false);
    for (const auto& p : params) add("&", p.key, p.value, p.preEncoded);
    return url;
}

std::string wireFormOfPlainUrl(std::string_view gbkUrl) {
    // Structure characters of a URL stay; what a request line cannot carry is escaped as UTF-8.
    static constexpr std::string_view kKeep = "-._~:/?&=+,;@!$'()*[]%";
    const std::string utf8 = text::gbkToUtf8(gbkUrl);
    std::string out;
    out.reserve(utf8.size());
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : utf8) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           kKeep.find(static_cast<char>(c)) != std::string_view::npos;
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

ApiReply ApiClient::call(std::string_view endpoint, std::string_view method, const Credentials& credentials,
                         const std::vector<ApiParam>& params, const HttpTimeouts& timeouts) {
    m_lastUrl = buildApiUrl(endpoint, method, credentials, params);
    HttpResult result = m_http.get(m_lastUrl.wire, timeouts);
    m_lastExchange = exchangeOf(result);
    return ApiReply{std::move(result.body)};
}

std::string ApiClient::fetch(std::string_view gbkUrl, const HttpTimeouts& timeouts) {
    m_lastUrl = ApiUrl{std::string(gbkUrl), wireFormOfPlainUrl(gbkUrl)};
    HttpResult result = m_http.get(m_lastUrl.wire, timeouts);
    m_lastExchange = exchangeOf(result);
    return std::move(result.body);
}

Exchange ApiClient::exchangeOf(const HttpResult& result) const {
    if (result.ok) return Exchange::answered;
    return m_stop.stop_requested() ? Exchange::stopped : Exchange::failed;
}

}  // namespace velquin
