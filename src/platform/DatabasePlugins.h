#pragma once
// Where the database client library loads its authentication plugins from (ed25519,
// caching_sha2_password): PosixDatabasePlugins.cpp, Win32DatabasePlugins.cpp.
#include <optional>
#include <string>

namespace velquin {

// The folder to hand the library as its plugin folder, in the form it opens files by; nullopt leaves
// the library's own choice.
std::optional<std::string> databasePluginFolder();

}  // namespace velquin
