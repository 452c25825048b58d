/*
 * Stands in where there is no legacy client: an empty root, no login.
 */
#include "core/LegacyLogin.h"

namespace velquin {

std::filesystem::path legacyClientRoot() {
    return {};
}

std::optional<RememberedLogin> readLegacyLogin(const std::filesystem::path& /*root*/) {
    return std::nullopt;
}

}  // namespace velquin
