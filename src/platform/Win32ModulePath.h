#pragma once
// The running executable's own path on Windows, however long (GetModuleFileNameW cuts a longer one off
// at the buffer it is given).
#include <string>

namespace velquin {

// Empty when Windows cannot say.
std::wstring runningModulePath();

}  // namespace velquin
