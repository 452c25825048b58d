#include "platform/Win32ModulePath.h"

#include <windows.h>

namespace velquin {

std::wstring runningModulePath() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (n == 0) return {};
        if (n < name.size()) {
            name.resize(n);
            return name;
        }
        name.resize(name.size() * 2);  // cut off: a longer path than the buffer
    }
}

}  // namespace velquin
