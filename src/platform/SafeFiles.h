#pragma once
// File operations that never follow a link at the name they act on, for downloads and for unpacking
// update packages. POSIX: O_NOFOLLOW, lstat, mkdtemp, permission bits. Windows: the wide API, with
// every reparse point (symbolic link, junction, mount point) taken for a link.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace velquin::files {

// Who besides its owner may use a file that NewFile makes.
enum class Access {
    ownerOnly,  // nobody: POSIX mode 0600, on Windows a protected access list granting the owner alone
    folder,     // POSIX 0600 until setMode; on Windows what the folder passes on to new files
};

// A file created afresh for writing: the call fails when anything, a link too, already has its name.
// Not inherited by child processes.
class NewFile final {
public:
    NewFile(const std::filesystem::path& file, Access access);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool isOpen() const { return m_handle != -1; }
    bool write(std::string_view bytes);
    // POSIX permission bits; Windows has none and keeps what the file was created with.
    bool setMode(unsigned mode);
    bool close();  // false when the file was not open or its last bytes could not be written

private:
    std::intptr_t m_handle = -1;  // a descriptor, or a Windows HANDLE
};

enum class Kind { missing, file, directory, link, other };
// What has that name, a link itself rather than what it points to.
Kind kindOf(const std::filesystem::path& path);

// A new folder of that name (POSIX mode 0755); false when the name exists.
bool makeFolder(const std::filesystem::path& folder);
// A new folder in parent whose name is prefix and a random tail, only the owner's on POSIX; empty on failure.
std::filesystem::path makeUniqueFolder(const std::filesystem::path& parent, std::string_view prefix);
// Renames from to to, replacing a file or a link of that name itself, never writing through a link.
bool replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Whether a program folder may hold links of its own. POSIX: yes (a library's short names). Windows:
// no; making one needs a privilege there and a program never needs one, so a package holding a link
// is refused, and so is a link met on the way into the program folder's subfolders.
bool linksInProgramFolder();
bool makeLink(const std::string& target, const std::filesystem::path& link);

// Whether the system can hold a file of this name (one path component). POSIX: every name. Windows
// refuses device names (CON, NUL, COM1, ... also with an extension), a trailing dot or space, and
// the characters < > " | ? *: the system would open a device or store another name than the one judged.
bool nameAllowed(const std::filesystem::path& name);

// A path in UTF-8 for messages. Never throws, though a Windows name may hold what UTF-8 cannot spell.
inline std::string printable(const std::filesystem::path& path) {
    try {
        const std::u8string utf8 = path.u8string();
        return std::string(utf8.begin(), utf8.end());
    } catch (const std::exception&) {
        return "(a name that UTF-8 cannot spell)";
    }
}

}  // namespace velquin::files
