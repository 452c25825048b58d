// Arbitrary bytes as the texts the client reads besides replies: its configuration file, the update
// host's version file and release numbers. Nothing may crash, and the readers agree with themselves.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/Config.h"
#include "core/Ini.h"
#include "core/ReleaseVersion.h"
#include "core/Startup.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velquin;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    for (const ini::Section& section : ini::parse(input)) {
        for (const ini::Entry& entry : section.entries) {
            check(!entry.key.empty());
            check(section.find(entry.key) != nullptr);
        }
    }
    (void)Config::parse(input).missingKeys();

    if (const auto offered = startup::offeredVersion(input)) check(!offered->empty());
    if (const auto version = ReleaseVersion::parse(input)) {
        check(!(*version < *version));
        check(ReleaseVersion::parse(input) == version);
    }
    return 0;
}
