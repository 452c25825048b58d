#include <windows.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <memory>
#include <random>
#include <vector>

#include "platform/SafeFiles.h"

namespace velquin::files {

namespace fs = std::filesystem;

namespace {

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// A security descriptor whose access list grants the process's user alone, and inherits nothing from
// the folder: what mode 0600 says on POSIX.
class OwnerOnly final {
public:
    OwnerOnly() {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        m_user.resize(size);
        const bool known = size > 0 && GetTokenInformation(token, TokenUser, m_user.data(), size, &size);
        CloseHandle(token);
        if (!known) return;
        PSID sid = reinterpret_cast<TOKEN_USER*>(m_user.data())->User.Sid;
        m_acl.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
        auto* acl = reinterpret_cast<ACL*>(m_acl.data());
        m_ready = InitializeAcl(acl, static_cast<DWORD>(m_acl.size()), ACL_REVISION) &&
                  AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid) &&
                  InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION) &&
                  SetSecurityDescriptorDacl(&m_descriptor, TRUE, acl, FALSE) &&
                  SetSecurityDescriptorControl(&m_descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    }
    SECURITY_DESCRIPTOR* descriptor() { return m_ready ? &m_descriptor : nullptr; }

private:
    std::vector<unsigned char> m_user;
    std::vector<unsigned char> m_acl;  // DWORD-aligned by the allocator
    SECURITY_DESCRIPTOR m_descriptor{};
    bool m_ready = false;
};

}  // namespace

NewFile::NewFile(const fs::path& file, Access access) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};  // FALSE: not inherited
    OwnerOnly ownerOnly;
    if (access == Access::ownerOnly) {
        attributes.lpSecurityDescriptor = ownerOnly.descriptor();
        if (!attributes.lpSecurityDescriptor) return;
    }
    // CREATE_NEW fails on any existing name; FILE_FLAG_OPEN_REPARSE_POINT keeps the system from
    // resolving a reparse point of that name, so a link, dangling or not, is never written through.
    const HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &attributes, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h != INVALID_HANDLE_VALUE) m_handle = reinterpret_cast<std::intptr_t>(h);
}

NewFile::~NewFile() {
    if (isOpen()) CloseHandle(handleOf(m_handle));
}

bool NewFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handleOf(m_handle), bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

bool NewFile::setMode(unsigned) {
    return isOpen();
}

bool NewFile::close() {
    if (!isOpen()) return false;
    const HANDLE h = handleOf(m_handle);
    m_handle = -1;
    return CloseHandle(h) != 0;
}

Kind kindOf(const fs::path& path) {
    // The attributes of a reparse point are its own: the call does not follow it.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Kind::missing;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return Kind::link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::directory;
    return attributes & FILE_ATTRIBUTE_DEVICE ? Kind::other : Kind::file;
}

bool makeFolder(const fs::path& folder) {
    return CreateDirectoryW(folder.c_str(), nullptr) != 0;
}

fs::path makeUniqueFolder(const fs::path& parent, std::string_view prefix) {
    // As mkdtemp: a random name, created only when nothing has it. The folder takes the parent's
    // permissions, which already decide who may change the files it will be renamed among.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(prefix);
        for (int i = 0; i < 12; ++i) name += "0123456789abcdef"[random() % 16];
        const fs::path candidate = parent / name;
        if (CreateDirectoryW(candidate.c_str(), nullptr)) return candidate;
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    return {};
}

bool replace(const fs::path& from, const fs::path& to) {
    // Renames the entry itself: a link of the name is replaced, not followed. No copy across volumes.
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool linksInProgramFolder() {
    return false;
}

bool makeLink(const std::string&, const fs::path&) {
    return false;
}

bool nameAllowed(const fs::path& name) {
    const std::wstring n = name.wstring();
    if (n.empty() || n.back() == L'.' || n.back() == L' ') return false;
    if (n.find_first_of(L"<>\"|?*:\\/") != std::wstring::npos) return false;
    // A device name is reserved whatever extension follows, and spaces before the dot do not count.
    std::wstring stem = n.substr(0, n.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    std::transform(stem.begin(), stem.end(), stem.begin(), [](wchar_t c) { return std::towupper(c); });
    static const std::array<std::wstring_view, 4> devices{L"CON", L"PRN", L"AUX", L"NUL"};
    if (std::find(devices.begin(), devices.end(), stem) != devices.end()) return false;
    if (stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT"))) {
        const wchar_t d = stem[3];
        if ((d >= L'0' && d <= L'9') || d == L'\u00B9' || d == L'\u00B2' || d == L'\u00B3') return false;
    }
    return true;
}

}  // namespace velquin::files
