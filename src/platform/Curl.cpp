#include "platform/Curl.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace velquin {

namespace {

#ifdef _WIN32
// Loaded late here too: the DLL and the Schannel and crypto libraries it pulls in cost start-up time
// as well. The search order is the loader's own for the program's other DLLs: its folder first.
using Library = HMODULE;
constexpr const char* kLibraryName = "libcurl.dll";
Library openLibrary() {
    return ::LoadLibraryW(L"libcurl.dll");
}
template <class Function>
bool bind(Library library, const char* name, Function& target) {
    const FARPROC address = ::GetProcAddress(library, name);
    static_assert(sizeof address == sizeof target);
    std::memcpy(&target, &address, sizeof target);
    return target != nullptr;
}
std::string loadError() {
    return "error " + std::to_string(::GetLastError());
}
#else
using Library = void*;
constexpr const char* kLibraryName = "libcurl.so.4";
Library openLibrary() {
    return ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
}
template <class Function>
bool bind(Library library, const char* name, Function& target) {
    // POSIX guarantees that a data pointer from dlsym can hold a function's address.
    *reinterpret_cast<void**>(&target) = ::dlsym(library, name);
    return target != nullptr;
}
std::string loadError() {
    const char* error = ::dlerror();
    return error ? error : "unknown error";
}
#endif

const CurlApi* load() {
    static CurlApi api;
    const Library library = openLibrary();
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
        const std::string reason = library ? "incomplete or failed to initialise" : loadError();
        std::fprintf(stderr, "velquin: %s is not usable (%s); no request can be sent\n", kLibraryName, reason.c_str());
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
