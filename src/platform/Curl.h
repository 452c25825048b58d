#pragma once
// libcurl, loaded on its first use rather than by the program loader: it brings some thirty
// libraries (TLS, LDAP, Kerberos, SSH...), and the first window should be on screen before they are
// mapped. Only the header is used at build time.
#include <curl/curl.h>

namespace velquin {

struct CurlApi {
    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_easy_reset) easyReset = nullptr;
    decltype(&::curl_easy_setopt) easySetopt = nullptr;
    decltype(&::curl_easy_perform) easyPerform = nullptr;
    decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&::curl_easy_strerror) easyStrerror = nullptr;
};

// The loaded and globally initialised library; nullptr when it cannot be loaded, and then every
// exchange fails (the reason goes to stderr once). Thread-safe.
const CurlApi* curlApi();

}  // namespace velquin
