/*
 * Draws a text as a QR code and returns the PNG's bytes in a string. qrPng encodes the text,
 * paints the dark modules into a greyscale buffer and has libpng write it out through appendBytes.
 * The result is empty when encoding fails, the scale is below 1 or libpng reports an error.
 */
#include "QrPicture.h"

#include <png.h>
#include <qrencode.h>

#include <memory>
#include <vector>

namespace velquin::sim {

namespace {

// The QR standard asks for a light margin of four modules on each side.
constexpr int kQuietModules = 4;

struct QrDeleter {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// Given a null flush function, libpng would fall back to its own, which treats the io pointer as a
// FILE.
void noFlush(png_structp) {}

}  // namespace

std::string qrPng(std::string_view text, int scale) {
    const std::string input(text);
    // The input is read as a C string, so it ends at the first NUL. Version 0 lets the library
    // choose the symbol size.
    const std::unique_ptr<QRcode, QrDeleter> code(QRcode_encodeString8bit(input.c_str(), 0, QR_ECLEVEL_M));
    if (!code || scale < 1) return {};
    const int modules = code->width;
    // A 21-module code at scale 4 gives (21 + 8) * 4 = 116 pixels a side.
    const int side = (modules + 2 * kQuietModules) * scale;

    std::vector<png_byte> pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0xFF);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            if (!(code->data[y * modules + x] & 1)) continue;  // bit 0: a dark module
            for (int dy = 0; dy < scale; ++dy) {
                const int row = (y + kQuietModules) * scale + dy;
                const int column = (x + kQuietModules) * scale;
                std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(row) * side + column, scale, png_byte{0});
            }
        }
    }

    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so this one branch cleans up for the calls
    // below.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 8, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < side; ++y) png_write_row(png, pixels.data() + static_cast<std::ptrdiff_t>(y) * side);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace velquin::sim
