// The executables' icon and version, read back through the APIs Explorer and the task bar use.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Version.h"

namespace {

const std::vector<int> kIconSizes{16, 24, 32, 48, 64, 256};

// The first call counts the UTF-16 units and the second fills them. Because the source length is
// passed explicitly, no terminating zero is counted or stored.
std::wstring wide(const std::string& utf8) {
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// The width and height of an icon's colour bitmap.
std::pair<int, int> iconSize(HICON icon) {
    ICONINFO info{};
    // A null icon gives {0, 0}, so a picture that failed to decode shows up as a size mismatch in
    // the callers.
    if (!icon || !::GetIconInfo(icon, &info)) return {0, 0};
    BITMAP bitmap{};
    ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    // GetIconInfo hands out copies of both bitmaps, which the caller must delete; the icon itself
    // stays with the caller of this function.
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    return {bitmap.bmWidth, bitmap.bmHeight};
}

// One executable under test: where it lies, and the OriginalFilename and FileDescription its
// resource must carry, in UTF-8.
struct Program {
    const char* path;
    const char* file;
    const char* description;
};

class Resources : public testing::TestWithParam<Program> {};

TEST_P(Resources, CarryTheVersionOfTheProject) {
    const std::wstring path = wide(GetParam().path);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> data(size);
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, data.data()));

    // VerQueryValueW returns pointers into data, so nothing is freed here and data must outlive
    // them.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // Only the upper two of the four version numbers are compared: 0x00010002 gives "1.2", so
    // kVersion has to be in the form major.minor.
    const std::string version =
        std::to_string(HIWORD(fixed->dwFileVersionMS)) + '.' + std::to_string(LOWORD(fixed->dwFileVersionMS));
    EXPECT_EQ(version, velquin::kVersion);
    EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    struct Expected {
        const wchar_t* key;
        std::wstring value;
    };
    const std::vector<Expected> strings{
        {L"ProductName", L"Velquin"},
        {L"FileVersion", wide(velquin::kVersion)},
        {L"ProductVersion", wide(velquin::kVersion)},
        {L"FileDescription", wide(GetParam().description)},
        {L"OriginalFilename", wide(GetParam().file)},
        {L"CompanyName", L"Velquin developers"},
        {L"LegalCopyright", L"Copyright (C) Velquin developers"},
    };
    // The strings are found through the translation the resource declares, as Explorer finds them.
    WORD* translation = nullptr;
    ASSERT_TRUE(
        ::VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    // One translation is two 16-bit words, language then code page. Words 0x0804 and 0x04b0 would
    // give the block name 080404b0.
    ASSERT_GE(length, 4u);
    wchar_t block[64];
    ::swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
    for (const Expected& e : strings) {
        wchar_t* value = nullptr;
        const std::wstring key = std::wstring(block) + e.key;
        ASSERT_TRUE(::VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &length)) << e.key;
        EXPECT_EQ(std::wstring(value), e.value) << e.key;
    }
}

// Each size is a picture of its own, not one picture scaled: the group lists every size, and each entry
// decodes to the size it claims.
TEST_P(Resources, CarryTheIconAtEverySize) {
    const std::wstring path = wide(GetParam().path);
    // Index -1 with no output arrays asks only for the number of icons, so the executable must
    // hold exactly one icon group.
    EXPECT_EQ(::ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0), 1u);
    // Loaded as data, the executable does not run any of its code, yet its resources can be looked
    // up.
    HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
    // The name Qt's windows take their icon by.
    HRSRC group = ::FindResourceW(module, L"IDI_ICON1", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    const auto* directory = static_cast<const BYTE*>(::LockResource(::LoadResource(module, group)));
    // The count is a little-endian word after two other words; the shift binds tighter than the
    // OR.
    const int count = directory[4] | directory[5] << 8;
    std::vector<int> sizes;
    for (int i = 0; i < count; ++i) {
        const BYTE* entry = directory + 6 + 14 * i;  // GRPICONDIRENTRY
        // The width is a single byte, which cannot hold 256, so the format writes that size as 0.
        const int size = entry[0] == 0 ? 256 : entry[0];
        sizes.push_back(size);
        // Bytes 12 and 13 hold the id of the picture, which is a separate resource of type 3,
        // RT_ICON.
        HRSRC image = ::FindResourceW(module, MAKEINTRESOURCEW(entry[12] | entry[13] << 8), MAKEINTRESOURCEW(3));
        ASSERT_NE(image, nullptr) << size;
        // Zero for the wanted width and height keeps the picture's own size; any other value would
        // scale it and hide a wrong entry.
        HICON icon = ::CreateIconFromResourceEx(static_cast<BYTE*>(::LockResource(::LoadResource(module, image))),
                                                ::SizeofResource(module, image), TRUE, 0x00030000, 0, 0, 0);
        EXPECT_EQ(iconSize(icon), std::make_pair(size, size));
        if (icon) ::DestroyIcon(icon);
    }
    EXPECT_EQ(sizes, kIconSizes);
    ::FreeLibrary(module);
}

// The last argument names the runs by index. A third program needs a name of its own, since
// GoogleTest rejects duplicates.
INSTANTIATE_TEST_SUITE_P(Executables, Resources,
                         testing::Values(Program{VELQUIN_CLIENT_EXE, "velquin.exe", "Velquin 接码客户端"},
                                         Program{VELQUIN_DEMO_EXE, "velquin-demo.exe", "Velquin 接码客户端（演示）"}),
                         [](const auto& param) { return std::string(param.index == 0 ? "Client" : "Demo"); });

// The icon file itself, as the build drew it: one entry of each size, each decoding to its size.
TEST(WindowsIcon, HoldsEverySizeOnce) {
    std::ifstream in(VELQUIN_WINDOWS_ICON, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GE(bytes.size(), 6u);
    // at() throws past the end, so a truncated file fails the test instead of reading beyond the
    // buffer. Multi-byte values are put together low byte first.
    const auto u8 = [&](std::size_t at) { return static_cast<unsigned char>(bytes.at(at)); };
    const auto u16 = [&](std::size_t at) { return u8(at) | u8(at + 1) << 8; };
    const auto u32 = [&](std::size_t at) { return static_cast<std::size_t>(u16(at) | u16(at + 2) << 16); };
    EXPECT_EQ(u16(2), 1);  // an icon
    std::vector<int> sizes;
    for (int i = 0; i < u16(4); ++i) {
        // Entries in the file take 16 bytes, not the 14 of the resource, because they end in a
        // four-byte file offset instead of a two-byte id.
        const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
        const int size = u8(entry) == 0 ? 256 : u8(entry);
        EXPECT_EQ(u8(entry), u8(entry + 1));
        sizes.push_back(size);
        const std::size_t length = u32(entry + 8), offset = u32(entry + 12);
        // This must hold before the pointer below is formed, as offset and length come straight
        // from the file.
        ASSERT_LE(offset + length, bytes.size());
        HICON icon = ::CreateIconFromResourceEx(reinterpret_cast<BYTE*>(bytes.data() + offset),
                                                static_cast<DWORD>(length), TRUE, 0x00030000, 0, 0, 0);
        EXPECT_EQ(iconSize(icon), std::make_pair(size, size));
        if (icon) ::DestroyIcon(icon);
    }
    // The comparison covers order as well as content, so the entries must run from 16 up to 256
    // with none missing or repeated.
    EXPECT_EQ(sizes, kIconSizes);
}

}  // namespace
