#include "platform/ZipExtract.h"

#include <algorithm>
#include <memory>
#include <set>

#include "base/Text.h"
#include "platform/SafeFiles.h"
#include "platform/ZipOpen.h"

namespace velquin {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStagingPrefix = ".velquin-update-";
constexpr std::size_t kMaxLinkTarget = 4096;
// The file type in the Unix attributes of an entry: the archive's values, whatever the host's are.
constexpr unsigned kTypeMask = 0170000;
constexpr unsigned kTypeDirectory = 0040000;
constexpr unsigned kTypeLink = 0120000;

bool validUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        if (c < 0x80)
            extra = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
            extra = 1;
        else if ((c & 0xF0) == 0xE0)
            extra = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

// root and path are canonical.
bool isInside(const fs::path& root, const fs::path& path) {
    const auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    (void)p;
    return r == root.end();
}

enum class Kind { file, directory, symlink };

struct Entry {
    zip_uint64_t index = 0;
    std::string rawName;
    fs::path path;  // relative, normalised
    Kind kind = Kind::file;
    unsigned mode = 0644;
    std::string linkTarget;
};

struct ZipCloser {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Reads an entry in chunks; false on a read or CRC error.
template <class Sink>
bool readEntry(zip_t* zip, zip_uint64_t index, Sink&& sink) {
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(zip, index, 0));
    if (!file) return false;
    char buffer[64 * 1024];
    zip_int64_t got = 0;
    while ((got = zip_fread(file.get(), buffer, sizeof buffer)) > 0) {
        if (!sink(std::string_view(buffer, static_cast<std::size_t>(got)))) return false;
    }
    return got == 0;
}

// Creates the missing folders of dir below root; an existing link on the way must stay inside root.
bool makeFoldersInside(const fs::path& root, const fs::path& relative) {
    fs::path current = root;
    for (const auto& part : relative) {
        current /= part;
        const files::Kind kind = files::kindOf(current);
        if (kind == files::Kind::missing) {
            if (!files::makeFolder(current)) return false;
            continue;
        }
        if (kind == files::Kind::directory) continue;
        // Where links have no place (Windows), one on the way is refused without following it.
        if (kind != files::Kind::link || !files::linksInProgramFolder()) return false;
        std::error_code ec;
        const fs::path resolved = fs::canonical(current, ec);
        if (ec || !isInside(root, resolved) || !fs::is_directory(resolved, ec)) return false;
    }
    return true;
}

class StagingFolder final {
public:
    explicit StagingFolder(const fs::path& root) : m_path(files::makeUniqueFolder(root, kStagingPrefix)) {}
    ~StagingFolder() {
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

}  // namespace

fs::path safeEntryPath(const std::string& rawName, bool utf8Flagged) {
    // Decoded first: in GBK "\" and "|" can be the second byte of a character, in UTF-8 never.
    const std::string name = (utf8Flagged || validUtf8(rawName)) ? rawName : text::gbkToUtf8(rawName);
    if (name.empty() || name.front() == '/') return {};
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '\\' || c == ':') return {};
    }
    fs::path result;
    std::size_t start = 0;
    while (start <= name.size()) {
        const auto slash = std::min(name.find('/', start), name.size());
        const std::string_view part(name.data() + start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == ".." || (result.empty() && part.starts_with(kStagingPrefix))) return {};
        // Taken as UTF-8 on every system (mingw-w64's library reads a narrow string otherwise); where
        // names are UTF-16 (Windows), a part that is not UTF-8 cannot be converted and is refused.
        try {
            result /= std::u8string(part.begin(), part.end());
        } catch (const std::exception&) {
            return {};
        }
    }
    return result;
}

ZipExtractResult extractZipSafely(const fs::path& archive, const fs::path& destination, const fs::path& requiredFile) {
    ZipExtractResult result;
    const auto fail = [&result](std::string reason) {
        result.ok = false;
        result.error = std::move(reason);
        return result;
    };

    std::error_code ec;
    const fs::path root = fs::canonical(destination, ec);
    if (ec || !fs::is_directory(root, ec)) return fail("no destination folder " + files::printable(destination));
    int code = 0;
    const ZipHandle zip(openZip(archive, ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!zip) return fail("not a readable archive: " + files::printable(archive));

    // Every entry is judged before anything is written.
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    std::vector<Entry> entries;
    std::set<fs::path> seen;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(std::max<zip_int64_t>(count, 0)); ++i) {
        const char* raw = zip_get_name(zip.get(), i, ZIP_FL_ENC_RAW);
        const char* strict = zip_get_name(zip.get(), i, ZIP_FL_ENC_STRICT);
        if (!raw || !strict) return fail("unreadable entry name");
        Entry entry;
        entry.index = i;
        entry.rawName = raw;
        // Strict decoding changes an unflagged name with high bytes (as CP437); a flagged one stays.
        entry.path = safeEntryPath(entry.rawName, entry.rawName == strict);
        if (entry.path.empty() || !std::all_of(entry.path.begin(), entry.path.end(), files::nameAllowed)) {
            return fail("refused entry name " + entry.rawName);
        }

        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip.get(), i, 0, &st) != 0) return fail("unreadable entry " + entry.rawName);
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            return fail("encrypted entry " + entry.rawName);
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(zip.get(), i, 0, &opsys, &attributes);
        const unsigned unixMode = opsys == ZIP_OPSYS_UNIX ? attributes >> 16 : 0;
        if (entry.rawName.back() == '/' || (unixMode & kTypeMask) == kTypeDirectory) {
            entry.kind = Kind::directory;
        } else if ((unixMode & kTypeMask) == kTypeLink) {
            entry.kind = Kind::symlink;
        }
        // No set-id bits and nothing writable by others; the owner can always read and write.
        entry.mode = ((unixMode & 0777) ? (unixMode & 0755) : 0644) | 0600;

        // Where the program folder holds no links (Windows), a package with one is refused whole.
        if (entry.kind == Kind::symlink && !files::linksInProgramFolder()) return fail("refused link " + entry.rawName);
        if (entry.kind == Kind::symlink) {
            const bool read = readEntry(zip.get(), i, [&entry](std::string_view chunk) {
                entry.linkTarget.append(chunk);
                return entry.linkTarget.size() <= kMaxLinkTarget;
            });
            if (!read || entry.linkTarget.empty() || entry.linkTarget.find('\0') != std::string::npos ||
                entry.linkTarget.front() == '/') {
                return fail("refused link " + entry.rawName);
            }
            const fs::path reached = (entry.path.parent_path() / entry.linkTarget).lexically_normal();
            if (reached.empty() || *reached.begin() == "..") return fail("link leaves the folder: " + entry.rawName);
        }
        if (!seen.insert(entry.path).second) return fail("duplicate entry " + entry.rawName);
        entries.push_back(std::move(entry));
    }
    for (const Entry& link : entries) {
        if (link.kind != Kind::symlink) continue;
        for (const Entry& other : entries) {
            const auto [l, o] = std::mismatch(link.path.begin(), link.path.end(), other.path.begin(), other.path.end());
            if (l == link.path.end() && o != other.path.end()) return fail("entry below a link: " + other.rawName);
        }
    }

    if (!requiredFile.empty() && std::none_of(entries.begin(), entries.end(), [&requiredFile](const Entry& e) {
            return e.kind == Kind::file && e.path == requiredFile;
        })) {
        return fail("the archive lacks " + files::printable(requiredFile));
    }

    const StagingFolder staging(root);
    if (staging.path().empty()) return fail("cannot create a staging folder in " + files::printable(root));
    for (const Entry& entry : entries) {
        const fs::path staged = staging.path() / entry.path;
        fs::create_directories(entry.kind == Kind::directory ? staged : staged.parent_path(), ec);
        if (ec) return fail("cannot create a folder for " + entry.rawName);
        if (entry.kind == Kind::directory) continue;
        if (entry.kind == Kind::symlink) {
            if (!files::makeLink(entry.linkTarget, staged)) return fail("cannot link " + entry.rawName);
            continue;
        }
        files::NewFile file(staged, files::Access::folder);
        if (!file.isOpen()) return fail("cannot create " + entry.rawName);
        bool written = readEntry(zip.get(), entry.index, [&file](std::string_view chunk) { return file.write(chunk); });
        written = file.setMode(entry.mode) && written;
        written = file.close() && written;
        if (!written) return fail("damaged entry " + entry.rawName);
    }

    for (const Entry& entry : entries) {
        const bool folder = entry.kind == Kind::directory;
        if (!makeFoldersInside(root, folder ? entry.path : entry.path.parent_path())) {
            return fail("cannot place " + entry.rawName);
        }
        if (folder) continue;
        // rename replaces a file or a link of that name itself; it never writes through a link.
        if (!files::replace(staging.path() / entry.path, root / entry.path)) {
            return fail("cannot place " + entry.rawName);
        }
        result.placed.push_back(entry.path);
    }
    result.ok = true;
    return result;
}

}  // namespace velquin
