/*
 * File and folder primitives on POSIX calls, reporting failure by return value. NewFile owns a
 * descriptor from its constructor until close() or its destructor.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/SafeFiles.h"

namespace velquin::files {

namespace fs = std::filesystem;

NewFile::NewFile(const fs::path& file, Access) {
    // Both kinds start owner-only; setMode opens a folder's file to others once it is written.
    m_handle = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

NewFile::~NewFile() {
    if (isOpen()) ::close(static_cast<int>(m_handle));
}

bool NewFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take only part: if 4 of 10 bytes went out, the loop goes on with the other
        // 6.
        const ssize_t n = ::write(static_cast<int>(m_handle), bytes.data(), bytes.size());
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool NewFile::setMode(unsigned mode) {
    return ::fchmod(static_cast<int>(m_handle), static_cast<mode_t>(mode)) == 0;
}

bool NewFile::close() {
    if (!isOpen()) return false;
    const int fd = static_cast<int>(m_handle);
    // Cleared before closing, so the destructor cannot close the same number again after it has
    // been reused.
    m_handle = -1;
    return ::close(fd) == 0;
}

Kind kindOf(const fs::path& path) {
    struct stat st {};
    // lstat looks at the link itself; stat would report its target.
    if (::lstat(path.c_str(), &st) != 0) return Kind::missing;
    if (S_ISLNK(st.st_mode)) return Kind::link;
    if (S_ISDIR(st.st_mode)) return Kind::directory;
    return S_ISREG(st.st_mode) ? Kind::file : Kind::other;
}

bool makeFolder(const fs::path& folder) {
    return ::mkdir(folder.c_str(), 0755) == 0;
}

fs::path makeUniqueFolder(const fs::path& parent, std::string_view prefix) {
    // mkdtemp replaces the six X characters in place, so it needs a writable string.
    std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
    return ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

bool replace(const fs::path& from, const fs::path& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool linksInProgramFolder() {
    return true;
}

bool makeLink(const std::string& target, const fs::path& link) {
    return ::symlink(target.c_str(), link.c_str()) == 0;
}

bool nameAllowed(const fs::path&) {
    return true;
}

}  // namespace velquin::files
