// The file operations downloads and unpacking rely on: new files never replace or follow what has
// their name, and an owner-only file is closed to everybody else.
#include <gtest/gtest.h>

#include <set>

#include "platform/SafeFiles.h"
#include "support/TestSupport.h"

#ifdef _WIN32
#include <aclapi.h>
#include <windows.h>
#endif

using namespace velquin;
namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// Whether file's access list grants the process's user and nobody else but the system itself (Wine
// reports an entry for the system beside the one the file was created with).
bool onlyTheUserMayUse(const fs::path& file) {
    // Receives the TOKEN_USER and, behind it, the SID it points to. self therefore stays valid
    // only as long as this buffer.
    unsigned char user[256];
    DWORD size = sizeof user;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    const bool known = GetTokenInformation(token, TokenUser, user, size, &size);
    CloseHandle(token);
    if (!known) return false;
    PSID self = reinterpret_cast<TOKEN_USER*>(user)->User.Sid;
    unsigned char system[SECURITY_MAX_SID_SIZE];
    // The token call has overwritten size with the length it used, so it is set again before it
    // describes the other buffer.
    size = sizeof system;
    if (!CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &size)) return false;

    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // acl points into the descriptor that this call allocates. Only the descriptor is freed, and
    // not before the loop has finished with the list.
    if (GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl, nullptr,
                              &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    bool userGranted = false;
    bool othersGranted = !acl;  // no list at all: everybody
    for (DWORD i = 0; acl && i < acl->AceCount; ++i) {
        void* ace = nullptr;
        // An entry that cannot be read counts against the file, so a failure here cannot make the
        // check pass.
        if (!GetAce(acl, i, &ace)) othersGranted = true;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        // Only entries that allow access are weighed; a deny entry grants nobody anything.
        if (!ace || allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        // The SID is stored inside the entry itself, beginning at SidStart, so its address is what
        // EqualSid needs.
        if (EqualSid(&allowed->SidStart, self)) {
            userGranted = true;
        } else if (!EqualSid(&allowed->SidStart, system)) {
            othersGranted = true;
        }
    }
    LocalFree(descriptor);
    return userGranted && !othersGranted;
}
#endif

// Tries both kinds of access on a name that is already taken. A file that did not open must also
// refuse write and close, so a caller who checks only the last result still learns of the failure.
void expectRefused(const fs::path& path) {
    for (const auto access : {files::Access::ownerOnly, files::Access::folder}) {
        files::NewFile file(path, access);
        EXPECT_FALSE(file.isOpen()) << path;
        EXPECT_FALSE(file.write("evil")) << path;
        EXPECT_FALSE(file.close()) << path;
    }
}

}  // namespace

TEST(SafeFiles, NewFileNeverReplacesAnExistingOne) {
    test::TempDir dir;
    test::writeFile(dir.path() / "existing", "kept");
    fs::create_directory(dir.path() / "folder");
    expectRefused(dir.path() / "existing");
    expectRefused(dir.path() / "folder");
    // The refusals alone do not prove that nothing was touched, so the old content and the empty
    // folder are checked as well.
    EXPECT_EQ(test::readFile(dir.path() / "existing"), "kept");
    EXPECT_TRUE(fs::is_empty(dir.path() / "folder"));
}

// Windows makes links only with a privilege (and Wine makes none), so the test lives where links exist;
// the Windows side refuses every reparse point through the same call.
#ifndef _WIN32
TEST(SafeFiles, NewFileNeverFollowsALink) {
    test::TempDir dir;
    test::writeFile(dir.path() / "target", "precious");
    // The second link points to a name that does not exist. An ordinary create would follow it and
    // make that file.
    const bool linked = test::makeSymlink(dir.path() / "target", dir.path() / "link") &&
                        test::makeSymlink(dir.path() / "nowhere", dir.path() / "dangling");
    ASSERT_TRUE(linked);

    expectRefused(dir.path() / "link");
    expectRefused(dir.path() / "dangling");
    EXPECT_EQ(test::readFile(dir.path() / "target"), "precious");
    // Shows that the dangling link was not followed, which the refusal by itself would not tell.
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
    // kindOf describes the link itself, whether or not its target exists.
    EXPECT_EQ(files::kindOf(dir.path() / "link"), files::Kind::link);
    EXPECT_EQ(files::kindOf(dir.path() / "dangling"), files::Kind::link);
}
#endif

TEST(SafeFiles, OwnerOnlyFileIsWrittenAndClosedToOthers) {
    test::TempDir dir;
    // The name is not ASCII, so the test also covers how the path is passed to the system.
    const fs::path path = dir.path() / u8"包.zip";
    files::NewFile file(path, files::Access::ownerOnly);
    ASSERT_TRUE(file.isOpen());
    // Long enough that a write cut short would show when the content is compared below.
    EXPECT_TRUE(file.write(std::string(100000, 'z')));
    EXPECT_TRUE(file.close());
    // The second close must report failure, so true is given only once, by the call that closed
    // the file.
    EXPECT_FALSE(file.close()) << "closed once";
    EXPECT_EQ(test::readFile(path), std::string(100000, 'z'));
    EXPECT_EQ(files::kindOf(path), files::Kind::file);
#ifdef _WIN32
    EXPECT_TRUE(onlyTheUserMayUse(path));
#else
    // Compares the whole permission set, so any bit for the group or others, or an execute bit,
    // fails the test.
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
#endif
}

TEST(SafeFiles, UniqueFoldersAreNewAndNamedAfterThePrefix) {
    test::TempDir dir;
    std::set<fs::path> made;
    // Repeated calls with the same parent and prefix must each find a free name. The set keeps a
    // repeated path only once, so its size of 20 at the end proves that all differ.
    for (int i = 0; i < 20; ++i) {
        const fs::path folder = files::makeUniqueFolder(dir.path(), ".staging-");
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.parent_path(), dir.path());
        EXPECT_TRUE(folder.filename().string().starts_with(".staging-")) << folder;
        EXPECT_EQ(files::kindOf(folder), files::Kind::directory);
        EXPECT_TRUE(fs::is_empty(folder));
#ifndef _WIN32
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << "as mkdtemp";
#endif
        made.insert(folder);
    }
    EXPECT_EQ(made.size(), 20u);
    // makeFolder reports success only for a folder it has made itself; one that is already there
    // is a failure.
    EXPECT_FALSE(files::makeFolder(*made.begin())) << "an existing name";
    EXPECT_TRUE(files::makeFolder(dir.path() / u8"新"));
    EXPECT_EQ(files::kindOf(dir.path() / "missing"), files::Kind::missing);
    // A missing parent is not created on the way. The failure comes back as an empty path, which
    // callers must test for before they use it.
    EXPECT_TRUE(files::makeUniqueFolder(dir.path() / "missing", "x").empty());
}
