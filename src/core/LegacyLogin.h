#pragma once
// The login the earlier Windows client of the platform remembered, in the tree this client's store
// copies ("设置\商户信息\211195\187167\用户.数据"), kept under the root of drive C. Win32LegacyLogin.cpp reads
// it and never writes there; PosixLegacyLogin.cpp has none (that client was Windows' alone).
#include <filesystem>
#include <optional>

#include "core/RememberedLogin.h"

namespace velquin {

// Where that client kept its tree: "C:\" on Windows, nothing elsewhere.
std::filesystem::path legacyClientRoot();

// Its remembered login under root: the user name, and the clear password only when this user's data
// protection opens it (empty otherwise). nullopt when there is none or it cannot be read.
std::optional<RememberedLogin> readLegacyLogin(const std::filesystem::path& root);

}  // namespace velquin
