#include "platform/Curl.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

namespace velquin {

namespace {

template <class Function>
bool bind(void* library, const char* name, Function& target) {
    // POSIX guarantees that a data pointer from dlsym can hold a function's address.
    *reinterpret_cast<void**>(&target) = ::dlsym(library, name);
    return target != nullptr;
}

const CurlApi* load() {
    static CurlApi api;
    void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    decltype(&::curl_global_init) globalInit = nullptr;
    const bool bound =
        library && bind(library, "curl_global_init", globalInit) && bind(library, "curl_easy_init", api.easyInit) &&
        bind(library, "curl_easy_cleanup", api.easyCleanup) && bind(library, "curl_easy_reset", api.easyReset) &&
        bind(library, "curl_easy_setopt", api.easySetopt) && bind(library, "curl_easy_perform", api.easyPerform) &&
        bind(library, "curl_easy_getinfo", api.easyGetinfo) && bind(library, "curl_easy_strerror", api.easyStrerror) &&
        bind(library, "curl_multi_init", api.multiInit) && bind(library, "curl_multi_cleanup", api.multiCleanup) &&
        bind(library, "curl_multi_add_handle", api.multiAddHandle) &&
        bind(library, "curl_multi_remove_handle", api.multiRemoveHandle) &&
        bind(library, "curl_multi_perform", api.multiPerform) && bind(library, "curl_multi_poll", api.multiPoll) &&
        bind(library, "curl_multi_wakeup", api.multiWakeup) && bind(library, "curl_multi_info_read", api.multiInfoRead);
    // curl_global_init is not thread-safe in libcurl 7.88; it runs here, once, before any handle.
    if (!bound || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        const char* reason = library ? "incomplete or failed to initialise" : ::dlerror();
        std::fprintf(stderr, "velquin: libcurl.so.4 is not usable (%s); no request can be sent\n", reason);
        return nullptr;
    }
    return &api;  // the library stays loaded for the life of the process
}

}  // namespace

const CurlApi* curlApi() {
    static std::once_flag once;
    static const CurlApi* api = nullptr;
    std::call_once(once, [] { api = load(); });
    return api;
}

}  // namespace velquin
