// The login the earlier Windows client left under C:\设置, taken over at the first start (Windows alone).
#include <windows.h>
// wincrypt.h needs windows.h first.
#include <wincrypt.h>

#include <gtest/gtest.h>
#include <sodium.h>

#include <map>
#include <string>

#include "base/Text.h"
#include "core/CredentialSeal.h"
#include "core/RememberedLogin.h"
#include "core/Settings.h"
#include "support/TestSupport.h"

using namespace velquin;
namespace fs = std::filesystem;

namespace {

// The blob only points into s, so s must outlive every use of it. The cast is needed because
// DATA_BLOB has no const pointer.
DATA_BLOB blob(const std::string& s) {
    return {static_cast<DWORD>(s.size()), reinterpret_cast<BYTE*>(const_cast<char*>(s.data()))};
}

// As that client protected a password: for the current user, no entropy unless given.
std::string protect(const std::string& clear, const std::string& entropy = {}) {
    DATA_BLOB in = blob(clear);
    DATA_BLOB extra = blob(entropy);
    DATA_BLOB out{};
    EXPECT_TRUE(::CryptProtectData(&in, nullptr, entropy.empty() ? nullptr : &extra, nullptr, nullptr,
                                   CRYPTPROTECT_UI_FORBIDDEN, &out));
    // Windows allocated the output buffer, so the bytes are copied out, by length because they may
    // hold zeros, before LocalFree releases it.
    std::string bytes(reinterpret_cast<const char*>(out.pbData), out.cbData);
    ::LocalFree(out.pbData);
    return bytes;
}

std::string hex(const std::string& bytes, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    // The unsigned type matters: a negative char would index outside the digits. 0xAF splits into
    // 10 and 15 and gives "AF" or "af".
    for (const unsigned char b : bytes) text += {digits[b >> 4], digits[b & 15]};
    return text;
}

// Base64 as the system writes it: standard alphabet, padded, a line break every 64 characters.
std::string systemBase64(const std::string& bytes) {
    DWORD size = 0;
    const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
    const auto length = static_cast<DWORD>(bytes.size());
    // With no buffer, the call only reports the size needed, terminating zero included. The second
    // call sets size to the length without that zero, so the final resize drops it.
    EXPECT_TRUE(::CryptBinaryToStringA(data, length, CRYPT_STRING_BASE64, nullptr, &size));
    std::string text(size, '\0');
    EXPECT_TRUE(::CryptBinaryToStringA(data, length, CRYPT_STRING_BASE64, text.data(), &size));
    text.resize(size);
    return text;
}

std::string base64Line(const std::string& bytes) {
    // The macro's length counts the terminating zero: 3 bytes need 5 characters, and the resize
    // below leaves the 4 of real text.
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

// Flips bits in the last byte but one, so the length stays right and only the content is wrong.
// The input needs at least two bytes.
std::string damaged(std::string bytes) {
    bytes[bytes.size() - 2] ^= 0x55;
    return bytes;
}

// The old tree and the client's own store keep the login at the same relative path, so one helper
// serves both roots.
fs::path recordIn(const fs::path& root) {
    return root / u8"设置" / u8"商户信息" / "211195" / "187167" / u8"用户.数据";
}

// Every folder and file under root, with each file's bytes and time of its last write.
std::map<fs::path, std::string> snapshot(const fs::path& root) {
    std::map<fs::path, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string what = entry.is_directory() ? "folder" : test::readFile(entry.path());
        // The write time also gives away a file rewritten with the same bytes. For folders only
        // their presence is recorded.
        if (entry.is_regular_file()) what += "@" + std::to_string(entry.last_write_time().time_since_epoch().count());
        tree[fs::relative(entry.path(), root)] = what;
    }
    return tree;
}

// GoogleTest builds a new fixture for each test, so the folders and settings are not shared
// between tests.
class LegacyLoginTest : public ::testing::Test {
protected:
    test::TempDir legacy;  // stands for C:\ of the old tree
    test::TempDir own;     // the client's settings root
    Settings settings;

    void writeLegacy(const std::string& value) {
        fs::create_directories(recordIn(legacy.path()).parent_path());
        test::writeFile(recordIn(legacy.path()), value);
    }
};

const std::string kUser = gbk("张三01");

}  // namespace

// The user name is taken in every case. A password part that cannot be opened yields an empty
// password rather than a failed takeover or the raw text.
TEST_F(LegacyLoginTest, TakesTheUserNameAndOnlyAPasswordThisUserCouldOpen) {
    struct Case {
        const char* what;
        std::string passwordPart;  // after "user|" in the old record
        std::string password;      // what the client's store recalls
    };
    // The password itself contains the '|' that separates user and password in the record, so it
    // also shows that the opened text is not split again.
    const std::string clear = gbk("旧密码&pw|1");
    // The first six forms give a password back, the sixth without its trailing zero; the other
    // five give none. The client's own seal is made with the key path under own, while the
    // takeover runs under ownRoot, and it must still open.
    const Case cases[] = {
        {"hexadecimal, upper case", hex(protect(clear), true), clear},
        {"hexadecimal, lower case", hex(protect(clear), false), clear},
        {"base64 as the system writes it", systemBase64(protect(clear)), clear},
        {"base64 on one line", base64Line(protect(clear)), clear},
        {"this client's own seal", CredentialSeal(sealKeyFile(own.path())).seal(clear), clear},
        {"protected with its terminating zero", hex(protect(std::string("pw12\0", 5)), true), "pw12"},
        {"clear text", "oldpass123", ""},
        {"clear text of hexadecimal digits", "0123456789abcdef", ""},
        {"protected with entropy it does not know", hex(protect(clear, "another program"), true), ""},
        {"damaged", hex(damaged(protect(clear)), true), ""},
        {"sealed on Linux", "vqs1$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty store of its own: a login left by the case before would be kept
        // and the old record ignored.
        test::TempDir ownRoot;
        Settings store;
        writeLegacy(kUser + "|" + c.passwordPart);
        const auto before = snapshot(legacy.path());

        const auto taken = recallLoginAtStart(store, ownRoot.path(), legacy.path());
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->userName, kUser);
        EXPECT_EQ(taken->password, c.password);

        // In the client's own store, under its own seal, never in the clear.
        const std::string onDisk = test::readFile(recordIn(ownRoot.path()));
        // rfind from position 0 can match only at the start, so this is a prefix test. The seal's
        // tag is expected even when the password is empty.
        EXPECT_EQ(onDisk.rfind(kUser + "|vqw1$", 0), 0u) << onDisk;
        // Searching for an empty string succeeds at position 0, so cases without a password must
        // skip this check.
        if (!c.password.empty()) {
            EXPECT_EQ(onDisk.find(c.password), std::string::npos);
        }
        // A second Settings object reads the login back from disk, which proves it was stored and
        // not just returned by the takeover.
        Settings later;
        ASSERT_TRUE(later.openDatabase(ownRoot.path(), gbk("设置")).ok);
        const auto recalled = recallLogin(later, CredentialSeal(sealKeyFile(ownRoot.path())));
        ASSERT_TRUE(recalled);
        EXPECT_EQ(recalled->userName, kUser);
        EXPECT_EQ(recalled->password, c.password);

        EXPECT_EQ(snapshot(legacy.path()), before);
    }
}

TEST_F(LegacyLoginTest, NothingToTakeLeavesBothStoresAsTheyWere) {
    struct Case {
        const char* what;
        std::optional<std::string> record;  // nullopt: no old tree at all
    };
    // The third record has a password that would open, so only the missing user name can refuse
    // it. In the last, user name and separator are well formed and the 102400 characters after
    // them are what is too much.
    const Case cases[] = {
        {"no old tree", std::nullopt},
        {"a value without a password part", kUser},
        {"no user name", "|" + hex(protect("pw"), true)},
        {"an empty record", ""},
        {"a record too large for a login", kUser + "|" + std::string(100 * 1024, 'A')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir legacyRoot;
        test::TempDir ownRoot;
        if (c.record) {
            fs::create_directories(recordIn(legacyRoot.path()).parent_path());
            test::writeFile(recordIn(legacyRoot.path()), *c.record);
        }
        const auto before = snapshot(legacyRoot.path());
        Settings store;
        EXPECT_FALSE(recallLoginAtStart(store, ownRoot.path(), legacyRoot.path()));
        // Only the login record is looked for here, so other files created under the own root do
        // not fail the test.
        EXPECT_FALSE(fs::exists(recordIn(ownRoot.path())));
        EXPECT_EQ(snapshot(legacyRoot.path()), before);
    }
}

TEST_F(LegacyLoginTest, ALoginOfItsOwnIsKept) {
    prepareSettingsStore(settings, own.path());
    // The own login must be on disk before the takeover runs. The old record then holds a
    // different user and an openable password, so a wrong choice would show in both fields.
    ASSERT_TRUE(rememberLogin(settings, own.path(), CredentialSeal(sealKeyFile(own.path())), {"me01", "mine123"}));
    const std::string ownBefore = test::readFile(recordIn(own.path()));
    writeLegacy(kUser + "|" + hex(protect("oldpw"), true));
    const auto legacyBefore = snapshot(legacy.path());

    const auto recalled = recallLoginAtStart(settings, own.path(), legacy.path());
    ASSERT_TRUE(recalled);
    EXPECT_EQ(recalled->userName, "me01");
    EXPECT_EQ(recalled->password, "mine123");
    // Comparing raw bytes catches a record that was written anew with other content, even if it
    // still recalled the same login.
    EXPECT_EQ(test::readFile(recordIn(own.path())), ownBefore);
    EXPECT_EQ(snapshot(legacy.path()), legacyBefore);
}
