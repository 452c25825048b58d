#include "platform/ZipOpen.h"

namespace velquin {

zip_t* openZip(const std::filesystem::path& archive, int flags, int* code) {
#ifdef _WIN32
    zip_error_t error;
    zip_error_init(&error);
    zip_t* zip = nullptr;
    if (zip_source_t* source = zip_source_win32w_create(archive.c_str(), 0, -1, &error)) {
        zip = zip_open_from_source(source, flags, &error);
        if (!zip) zip_source_free(source);
    }
    if (!zip && code) *code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    return zip;
#else
    return zip_open(archive.c_str(), flags, code);
#endif
}

}  // namespace velquin
