#pragma once
// Opening an archive by its path with libzip, a path of any characters on either system.
#include <zip.h>

#include <filesystem>

namespace velquin {

// zip_open for a path: on Windows through the wide API (the code page cannot spell every name), elsewhere
// the path's bytes. code: libzip's error code on failure.
zip_t* openZip(const std::filesystem::path& archive, int flags, int* code);

}  // namespace velquin
