#pragma once
// Unpacking an update package into the program folder without ever writing outside it.
//
// Entry names are taken as raw bytes: UTF-8 when the archive flags them so or when they are valid
// UTF-8, GBK otherwise. An absolute name, a name with "..", "\" or ":" or a control character, a
// duplicate, an encrypted entry, a symbolic link whose target leaves the folder (on Windows any link,
// and any name Windows cannot hold as given), or an entry below a link of the archive refuses the
// whole package before anything is written. Entries are unpacked into a staging folder inside the
// destination first and then renamed into place (each replacing a file of the same name, never
// writing through an existing link), so a damaged archive changes nothing.
#include <filesystem>
#include <string>
#include <vector>

namespace velquin {

struct ZipExtractResult {
    bool ok = false;
    std::string error;                          // for diagnostics; empty on success
    std::vector<std::filesystem::path> placed;  // relative paths of the files and links put in place
};

// requiredFile: a regular file the archive must hold (relative path; empty: none), else nothing is written.
ZipExtractResult extractZipSafely(const std::filesystem::path& archive, const std::filesystem::path& destination,
                                  const std::filesystem::path& requiredFile = {});

// The relative path an entry name stands for, or an empty path when the name is refused.
std::filesystem::path safeEntryPath(const std::string& rawName, bool utf8Flagged);

}  // namespace velquin
