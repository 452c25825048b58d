// Update packages: Ed25519 signatures and unpacking that never leaves the destination folder.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "base/Text.h"
#include "platform/SafeFiles.h"
#include "platform/Signature.h"
#include "platform/ZipExtract.h"
#include "platform/ZipWrite.h"
#include "support/TestSupport.h"

using namespace velquin;
namespace fs = std::filesystem;
using Kind = ZipEntry::Kind;

namespace {

// Every path below root with its content ("->target" for links, "/" for folders).
std::map<std::string, std::string> snapshot(const fs::path& root) {
    // The map sorts by path, so two snapshots compare equal whatever order the folders are walked
    // in.
    std::map<std::string, std::string> files;
    // By default this iterator does not descend into linked folders, so a link is recorded as one
    // entry and nothing behind it is read.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        // Generic UTF-8 names use "/" on each system, which lets the expected maps be written
        // once, Chinese names included.
        const std::u8string name = it->path().lexically_relative(root).generic_u8string();
        const std::string relative(name.begin(), name.end());
        // Links have to be tested first: is_directory follows them, and a link to a folder would
        // be recorded as a plain "/".
        if (it->is_symlink()) {
            files[relative] = "->" + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            files[relative] = "/";
        } else {
            files[relative] = test::readFile(it->path());
        }
    }
    return files;
}

#ifndef _WIN32
// symlink_status reports on the link itself, not its target. The bits are not masked, so a
// leftover set-id bit would show up in a comparison with 0755.
unsigned modeOf(const fs::path& file) {
    return static_cast<unsigned>(fs::symlink_status(file).permissions());
}
#endif

// Unpacking entries into a program folder fails and changes nothing, inside or beside it.
void expectRefusedAndNothingChanged(const char* what, const std::vector<ZipEntry>& entries) {
    test::TempDir dir;
    const fs::path dest = dir.path() / "program";
    fs::create_directory(dest);
    // A real neighbour of dest gives the entry linking to ../outside an existing target, so that
    // package cannot fail merely because the link dangles.
    fs::create_directory(dir.path() / "outside");
    test::writeFile(dest / "velquin", "old");
    const fs::path archive = dir.path() / "package.zip";
    // A failed ASSERT returns from this helper alone; the caller's loop goes on with its next
    // case.
    ASSERT_TRUE(writeZip(archive, entries)) << what;
    // Taken once the archive exists, so the archive is part of both snapshots. A staging folder
    // left behind, in dest or next to it, would make them differ.
    const auto before = snapshot(dir.path());

    const ZipExtractResult result = extractZipSafely(archive, dest);
    EXPECT_FALSE(result.ok) << what;
    EXPECT_EQ(snapshot(dir.path()), before) << what;
    // The absolute entry points outside the temporary folder, where the snapshots cannot see it,
    // so its target is looked for separately.
    EXPECT_FALSE(fs::exists("/tmp/velquin-evil")) << what;
}

}  // namespace

TEST(Signature, VerifiesOnlyTheSignedBytesUnderTheRightKey) {
    const SigningKeys keys = generateSigningKeys();
    // A valid key that did not sign the package, so its case fails on the signature and not on the
    // form of the key.
    const SigningKeys other = generateSigningKeys();
    const std::string package = "PK\x03\x04 package bytes";
    const std::string signature = signDetached(package, keys.secretKey);
    ASSERT_FALSE(signature.empty());
    ASSERT_TRUE(decodePublicKey(keys.publicKey));

    std::string tampered = package;
    // Flips one bit, turning the p of "package" into q, while the length stays the same.
    tampered[5] ^= 1;
    std::string badSignature = signature;
    // Picks a letter other than the present one, so the signature text is sure to change but keeps
    // its length.
    badSignature[3] = badSignature[3] == 'A' ? 'B' : 'A';
    struct Case {
        const char* what;
        std::string message;
        std::string signature;
        std::string key;
        bool valid;
    };
    // A line break after the signature or key is tolerated. Missing, short or unrelated text has
    // to come back as false, like a signature that simply does not match.
    const Case cases[] = {
        {"good", package, signature, keys.publicKey, true},
        {"with a line break", package, signature + "\n", keys.publicKey + "\n", true},
        {"tampered package", tampered, signature, keys.publicKey, false},
        {"tampered signature", package, badSignature, keys.publicKey, false},
        {"other key", package, signature, other.publicKey, false},
        {"no key", package, signature, "", false},
        {"key of the wrong length", package, signature, "AAAA", false},
        {"empty signature", package, "", keys.publicKey, false},
        {"html page", package, "<html>404</html>", keys.publicKey, false},
        {"signature of the wrong length", package, signature.substr(0, 40), keys.publicKey, false},
    };
    for (const auto& c : cases) EXPECT_EQ(verifyDetached(c.message, c.signature, c.key), c.valid) << c.what;
    // Signing reports failure by an empty string, which is why the good signature is checked for
    // emptiness before it is used.
    EXPECT_TRUE(signDetached(package, keys.publicKey).empty()) << "a public key cannot sign";
}

TEST(Signature, PackageSignatureVouchesForTheVersionAndTheBytes) {
    test::TempDir dir;
    const SigningKeys keys = generateSigningKeys();
    const fs::path package = dir.path() / "ky.zip";
    const fs::path other = dir.path() / "other.zip";
    test::writeFile(package, "PK\x03\x04 package bytes");
    // Same length as the first package and different in its last letter alone.
    test::writeFile(other, "PK\x03\x04 package bytez");
    const std::string signatureFile = signPackage(package, "8.17", keys.secretKey);
    // The version line takes five bytes with its line break, so what follows from position 5 is
    // the signature line.
    ASSERT_EQ(signatureFile.substr(0, 5), "8.17\n");
    const std::string signatureLine = signatureFile.substr(5);

    struct Case {
        const char* what;
        std::string signatureFile;
        fs::path package;
        std::string key;
        // The version that the signature confirms, or nullopt when the package is refused.
        std::optional<std::string> version;
    };
    // The signature covers the version line as well as the package, so changing 8.17 to 8.18
    // breaks it although the package is untouched. A signature over the package bytes alone is
    // refused too, even from the right key, because it confirms no version.
    const Case cases[] = {
        {"good", signatureFile, package, keys.publicKey, "8.17"},
        {"line ends CR LF", "8.17\r\n" + text::replaceAll(signatureLine, "\n", "\r\n"), package, keys.publicKey,
         "8.17"},
        {"without the last line break", "8.17\n" + signatureLine.substr(0, signatureLine.size() - 1), package,
         keys.publicKey, "8.17"},
        {"version line changed", "8.18\n" + signatureLine, package, keys.publicKey, std::nullopt},
        {"version line written longer", "8.17.0\n" + signatureLine, package, keys.publicKey, std::nullopt},
        {"other package", signatureFile, other, keys.publicKey, std::nullopt},
        {"no package", signatureFile, dir.path() / "missing.zip", keys.publicKey, std::nullopt},
        {"other key", signatureFile, package, generateSigningKeys().publicKey, std::nullopt},
        {"one line, the bare bytes signed", signDetached(test::readFile(package), keys.secretKey) + "\n", package,
         keys.publicKey, std::nullopt},
        {"version line only", "8.17\n", package, keys.publicKey, std::nullopt},
        {"empty", "", package, keys.publicKey, std::nullopt},
        {"html page", "<html>\n404\n</html>", package, keys.publicKey, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(verifyPackage(c.package, c.signatureFile, c.key), c.version) << c.what;

    // The version is written as a line of its own, and a line break inside it would end that line
    // early. Empty versions, spaces and non-ASCII text are refused as well, with an empty string
    // as the answer.
    for (const char* version : {"", "8 17", "8.17\n", "8.17\r", "版本"}) {
        EXPECT_EQ(signPackage(package, version, keys.secretKey), "") << "[" << version << "]";
    }
    // Pins that 65 characters are too many, but not how many are still accepted.
    EXPECT_EQ(signPackage(package, std::string(65, '8'), keys.secretKey), "");
    EXPECT_EQ(signPackage(package, "8.17", keys.publicKey), "") << "a public key cannot sign";
    EXPECT_EQ(signPackage(dir.path() / "missing.zip", "8.17", keys.secretKey), "");
}

TEST(ZipExtract, EntryNames) {
    struct Case {
        std::string raw;
        // Says whether the name is marked as UTF-8; the same Chinese name is given once marked in
        // UTF-8 and once unmarked in GBK.
        bool flagged;
        fs::path expected;  // empty: refused
    };
    // Empty and "." parts vanish, so ./a//b/./c becomes a/b/c, and a name with nothing left, like
    // "./", is refused. A ".." part is refused even in a/.., which would not leave the folder.
    // Names starting with .velquin-update- are kept for unpacking itself.
    const Case cases[] = {
        {"velquin", false, "velquin"},
        {"lib/libx.so.1", false, fs::path("lib") / "libx.so.1"},
        {"./a//b/./c", false, fs::path("a") / "b" / "c"},
        {"dir/", false, "dir"},
        {"说明.txt", true, u8"说明.txt"},
        {gbk("说明.txt"), false, u8"说明.txt"},
        // GBK whose second byte is "\\": a name, not a separator.
        {gbk("表格.txt"), false, u8"表格.txt"},
        {"../evil", false, {}},
        {"a/../../evil", false, {}},
        {"a/..", false, {}},
        {"/etc/passwd", false, {}},
        {"a\\b", false, {}},
        {"C:evil", false, {}},
        {"tab\there", false, {}},
        {"", false, {}},
        {"./", false, {}},
        {".velquin-update-abc/x", false, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(safeEntryPath(c.raw, c.flagged), c.expected) << c.raw;
}

// Links inside the program folder and permission bits are POSIX's; Windows refuses a package with a link
// (RefusesLinksAndNamesWindowsCannotHold).
#ifndef _WIN32
TEST(ZipExtract, UnpacksFilesFoldersAndInsideLinksWithTheirModes) {
    test::TempDir dir;
    const fs::path dest = dir.path() / "program";
    fs::create_directory(dest);
    test::writeFile(dest / "velquin", "old executable");
    test::writeFile(dest / "keep.txt", "untouched");
    const fs::path archive = dir.path() / "package.zip";
    // The link's target is read from the link's own folder: libx.so.1 seen from lib/libx.so stays
    // in lib, so the link is allowed. The modes 04755 and 0666 ask for more than the files are
    // given below.
    ASSERT_TRUE(writeZip(archive, {
                                      {"velquin", "new executable", Kind::file, 04755},
                                      {"lib/", "", Kind::directory, 0755},
                                      {"lib/libx.so.1", "library", Kind::file, 0666},
                                      {"lib/libx.so", "libx.so.1", Kind::symlink, 0777},
                                      {gbk("说明.txt"), "readme", Kind::file, 0644},
                                  }));

    const ZipExtractResult result = extractZipSafely(archive, dest);
    ASSERT_TRUE(result.ok) << result.error;
    // Five entries give four placed items: the three files and the link count, the lib/ folder
    // does not.
    EXPECT_EQ(result.placed.size(), 4u);
    const std::map<std::string, std::string> expected{
        {"velquin", "new executable"}, {"keep.txt", "untouched"},      {"lib", "/"},
        {"lib/libx.so.1", "library"},  {"lib/libx.so", "->libx.so.1"}, {"说明.txt", "readme"},
    };
    // keep.txt is not in the package and has to survive: unpacking replaces and adds, but does not
    // clear the folder.
    EXPECT_EQ(snapshot(dest), expected);
    EXPECT_EQ(modeOf(dest / "velquin"), 0755u) << "no set-id bits";
    EXPECT_EQ(modeOf(dest / "lib" / "libx.so.1"), 0644u) << "nothing writable by others";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << "only dest and zip";
}
#endif

TEST(ZipExtract, RefusesPackagesThatReachOutsideAndChangesNothing) {
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
    };
    // In most rows a harmless velquin entry comes first, so unpacking entry by entry would already
    // have replaced the old file before meeting the bad one. In the row with l, the link stays
    // inside the folder and is fine by itself; l/x is what gets refused, as it would be written
    // through that link.
    const Case cases[] = {
        {"parent folder", {{"velquin", "new"}, {"../evil", "x"}}},
        {"parent deeper", {{"velquin", "new"}, {"lib/../../evil", "x"}}},
        {"absolute", {{"velquin", "new"}, {"/tmp/velquin-evil", "x"}}},
        {"backslash", {{"velquin", "new"}, {"..\\evil", "x"}}},
        {"drive", {{"velquin", "new"}, {"C:evil", "x"}}},
        {"link leaving", {{"velquin", "new"}, {"out", "../outside", Kind::symlink, 0777}}},
        {"link absolute", {{"velquin", "new"}, {"out", "/etc", Kind::symlink, 0777}}},
        {"link leaving deeper", {{"velquin", "new"}, {"lib/out", "../../x", Kind::symlink, 0777}}},
        {"entry below a link", {{"sub/", "", Kind::directory, 0755}, {"l", "sub", Kind::symlink, 0777}, {"l/x", "x"}}},
        {"staging name", {{".velquin-update-x/y", "x"}}},
    };
    for (const auto& c : cases) expectRefusedAndNothingChanged(c.what, c.entries);
}

// A POSIX program folder holds links and any of these names.
#ifdef _WIN32
TEST(ZipExtract, RefusesLinksAndNamesWindowsCannotHold) {
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
    };
    // Windows takes a device name for the device even with an extension, and drops trailing dots
    // and spaces, so "velquin." would land on velquin. The two link rows stay inside the folder
    // and are still refused.
    const Case cases[] = {
        {"link inside", {{"lib/libx.so.1", "library"}, {"lib/libx.so", "libx.so.1", Kind::symlink, 0777}}},
        {"link to a folder inside", {{"sub/", "", Kind::directory, 0755}, {"l", "sub", Kind::symlink, 0777}}},
        {"device", {{"velquin", "new"}, {"NUL", "x"}}},
        {"device with an extension", {{"velquin", "new"}, {"lib/com1.txt", "x"}}},
        {"device before spaces", {{"velquin", "new"}, {"aux .dll", "x"}}},
        {"device as a folder", {{"velquin", "new"}, {"con/x", "x"}}},
        {"trailing dot", {{"velquin", "new"}, {"velquin.", "x"}}},
        {"trailing space", {{"velquin", "new"}, {"lib /x", "x"}}},
        {"wildcard", {{"velquin", "new"}, {"a*b", "x"}}},
        {"pipe", {{"velquin", "new"}, {"a|b", "x"}}},
    };
    for (const auto& c : cases) expectRefusedAndNothingChanged(c.what, c.entries);
}
#endif

TEST(ZipExtract, UnpacksIntoAFolderOfChineseName) {
    test::TempDir dir;
    const fs::path dest = dir.path() / u8"接码" / u8"程序";
    fs::create_directories(dest);
    const fs::path archive = dir.path() / u8"接码" / u8"更新包.zip";
    // One Chinese name is given in GBK and the other in UTF-8, and both have to come out right. 文档
    // has no folder entry, so it must be made for the file in it.
    ASSERT_TRUE(writeZip(archive, {
                                      {"velquin", "new executable"},
                                      {"lib/", "", Kind::directory, 0755},
                                      {"lib/libx", "library"},
                                      {gbk("说明.txt"), "readme"},
                                      {"文档/用法.txt", "usage"},
                                  }));

    // The last argument names a file the package has to contain.
    const ZipExtractResult result = extractZipSafely(archive, dest, "velquin");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.placed.size(), 4u);
    const std::map<std::string, std::string> expected{
        {"velquin", "new executable"}, {"lib", "/"},  {"lib/libx", "library"},
        {"说明.txt", "readme"},        {"文档", "/"}, {"文档/用法.txt", "usage"},
    };
    EXPECT_EQ(snapshot(dest), expected);
}

TEST(ZipExtract, RefusesAnArchiveWithoutTheRequiredFile) {
    test::TempDir dir;
    const fs::path dest = dir.path() / "program";
    fs::create_directory(dest);
    const fs::path archive = dir.path() / "a.zip";
    // The folder entry velquin/ bears the required name but must not count as the file.
    ASSERT_TRUE(writeZip(archive, {{"other", "x"}, {"velquin/", "", Kind::directory, 0755}}));
    EXPECT_FALSE(extractZipSafely(archive, dest, "velquin").ok);
    EXPECT_TRUE(fs::is_empty(dest));
    // The same archive unpacks when asked for a file it does hold, so the refusal above came from
    // the missing file alone.
    EXPECT_TRUE(extractZipSafely(archive, dest, "other").ok);
}

TEST(ZipExtract, RefusesDuplicateEntries) {
    test::TempDir dir;
    const fs::path dest = dir.path() / "program";
    fs::create_directory(dest);
    const fs::path archive = dir.path() / "a.zip";
    // libzip will not write two entries of one name; rename the second in the bytes.
    ASSERT_TRUE(writeZip(archive, {{"velquin", "first"}, {"velquix", "second"}}));
    // Both names are seven bytes long, so the sizes and offsets stored in the archive still fit
    // after the change, and its entries remain readable.
    test::writeFile(archive, text::replaceAll(test::readFile(archive), "velquix", "velquin"));
    EXPECT_FALSE(extractZipSafely(archive, dest).ok);
    EXPECT_TRUE(fs::is_empty(dest));
}

// Windows makes links only with a privilege (and Wine makes none): the test lives where links exist.
#ifndef _WIN32
TEST(ZipExtract, NeverWritesThroughLinksAlreadyInTheFolder) {
    test::TempDir dir;
    const fs::path dest = dir.path() / "program";
    const fs::path outside = dir.path() / "outside";
    fs::create_directory(dest);
    fs::create_directory(outside);
    test::writeFile(outside / "target", "precious");
    // A link where the executable goes, and a folder link leaving the folder.
    const bool linked =
        test::makeSymlink(outside / "target", dest / "velquin") && test::makeSymlink(outside, dest / "lib");
    ASSERT_TRUE(linked);
    const fs::path archive = dir.path() / "a.zip";

    // Here the link stands at the entry's own name, and the new file takes its place without
    // touching the target.
    ASSERT_TRUE(writeZip(archive, {{"velquin", "new"}}));
    ASSERT_TRUE(extractZipSafely(archive, dest).ok);
    EXPECT_EQ(test::readFile(outside / "target"), "precious");
    EXPECT_FALSE(fs::is_symlink(dest / "velquin")) << "the link itself is replaced";
    EXPECT_EQ(test::readFile(dest / "velquin"), "new");

    // This time the link is a folder on the way to the entry. Replacing it is not an option, as
    // lib/x would land in outside, so the whole package is refused.
    ASSERT_TRUE(writeZip(archive, {{"lib/x", "evil"}}));
    EXPECT_FALSE(extractZipSafely(archive, dest).ok);
    EXPECT_FALSE(fs::exists(outside / "x"));
}
#endif

TEST(ZipExtract, DamagedOrMissingArchiveChangesNothing) {
    test::TempDir dir;
    const fs::path dest = dir.path() / "program";
    fs::create_directory(dest);
    test::writeFile(dest / "velquin", "old");
    const fs::path archive = dir.path() / "a.zip";
    ASSERT_TRUE(writeZip(archive, {{"velquin", std::string(4096, 'n')}, {"b", std::string(4096, 'b')}}));
    std::string bytes = test::readFile(archive);
    // A zip entry starts with 30 fixed bytes and its name, here seven more, so byte 40 lies past
    // both. The XOR is sure to change it, while names and directory stay intact: the damage shows
    // when the content is read.
    bytes[40] ^= 0x55;  // inside the first entry's data
    test::writeFile(archive, bytes);
    const auto before = snapshot(dir.path());

    EXPECT_FALSE(extractZipSafely(archive, dest).ok);
    // Covers the second entry too: b is undamaged, but must not be left behind when velquin fails.
    EXPECT_EQ(snapshot(dir.path()), before);
    // A zip keeps its directory at the end, so half the file has lost it and cannot be opened as
    // an archive.
    test::writeFile(archive, bytes.substr(0, bytes.size() / 2));
    EXPECT_FALSE(extractZipSafely(archive, dest).ok);
    EXPECT_FALSE(extractZipSafely(dir.path() / "missing.zip", dest).ok);
    EXPECT_EQ(test::readFile(dest / "velquin"), "old");
}
