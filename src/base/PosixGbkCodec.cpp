#include <iconv.h>

#include <cerrno>

#include "base/GbkCodec.h"

namespace velquin::text::codec {
namespace {

// One converter per thread and direction: iconv_t carries shift state and must not be shared,
// and opening one per call costs more than the conversion of a typical reply.
class Converter final {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != invalid()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; stops at the first invalid or incomplete sequence.
    // Returns the errno of the stop (0 when all input was taken).
    int run(std::string_view& in, std::string& out) {
        if (m_cd == invalid()) return EBADF;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        while (!in.empty()) {
            char buffer[4096];
            char* src = const_cast<char*>(in.data());  // iconv's signature is not const-correct
            std::size_t srcLeft = in.size();
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            const int err = rc == static_cast<std::size_t>(-1) ? errno : 0;
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            in.remove_prefix(in.size() - srcLeft);
            if (err != 0 && err != E2BIG) return err;
        }
        return 0;
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t m_cd;
};

}  // namespace

bool gbkToUtf8(std::string_view& in, std::string& out) {
    thread_local Converter converter("UTF-8", "GBK");
    return converter.run(in, out) == 0;
}

bool utf8ToGbk(std::string_view& in, std::string& out) {
    thread_local Converter converter("GBK", "UTF-8");
    return converter.run(in, out) == 0;
}

}  // namespace velquin::text::codec
