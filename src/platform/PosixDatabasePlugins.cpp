#include "platform/DatabasePlugins.h"

namespace velquin {

// The system's client library knows the folder its package installs the plugins into.
std::optional<std::string> databasePluginFolder() {
    return std::nullopt;
}

}  // namespace velquin
