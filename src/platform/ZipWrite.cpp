#include "platform/ZipWrite.h"

#include "platform/SafeFiles.h"
#include "platform/ZipOpen.h"

namespace velquin {

namespace {

// The file types of the Unix attributes ZIP stores, whatever the host's values are.
constexpr zip_uint32_t kTypeFile = 0100000;
constexpr zip_uint32_t kTypeDirectory = 0040000;
constexpr zip_uint32_t kTypeLink = 0120000;

}  // namespace

bool writeZip(const std::filesystem::path& archive, const std::vector<ZipEntry>& entries, std::string* error) {
    const auto fail = [error](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    int code = 0;
    zip_t* zip = openZip(archive, ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) return fail("cannot create " + files::printable(archive));
    for (const ZipEntry& entry : entries) {
        zip_int64_t index = -1;
        zip_uint32_t type = kTypeFile;
        if (entry.kind == ZipEntry::Kind::directory) {
            index = zip_dir_add(zip, entry.name.c_str(), ZIP_FL_ENC_GUESS);
            type = kTypeDirectory;
        } else {
            // The buffer is read at zip_close; entries outlives it.
            zip_source_t* source = zip_source_buffer(zip, entry.data.data(), entry.data.size(), 0);
            if (source) index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_GUESS);
            if (index < 0 && source) zip_source_free(source);
            if (entry.kind == ZipEntry::Kind::symlink) type = kTypeLink;
        }
        if (index < 0 || zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                                          (type | (entry.mode & 07777)) << 16) != 0) {
            const std::string reason = zip_strerror(zip);
            zip_discard(zip);
            return fail("cannot add " + entry.name + ": " + reason);
        }
    }
    if (zip_close(zip) != 0) {
        const std::string reason = zip_strerror(zip);
        zip_discard(zip);
        return fail("cannot write " + files::printable(archive) + ": " + reason);
    }
    return true;
}

}  // namespace velquin
