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
    // The multi interface lets a waiting exchange be woken from another thread (a stop request).
    decltype(&::curl_multi_init) multiInit = nullptr;
    decltype(&::curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&::curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&::curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&::curl_multi_perform) multiPerform = nullptr;
    decltype(&::curl_multi_poll) multiPoll = nullptr;
    decltype(&::curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&::curl_multi_info_read) multiInfoRead = nullptr;
};

// The loaded and globally initialised library; nullptr when it cannot be loaded, and then every
// exchange fails (the reason goes to stderr once). Thread-safe.
const CurlApi* curlApi();

}  // namespace velquin
