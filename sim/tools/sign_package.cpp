// velquin-sign-package: Ed25519 keys and signed update folders for the simulator's update host, so
// that tests and demos run against packages signed with a key made for that run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/Text.h"
#include "core/ReleaseVersion.h"
#include "platform/Signature.h"
#include "platform/ZipWrite.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: velquin-sign-package keygen SECRET_FILE PUBLIC_FILE\n"
    "       velquin-sign-package sign SECRET_FILE PACKAGE VERSION [SIGNATURE_FILE]\n"
    "       velquin-sign-package verify PUBLIC_FILE PACKAGE [SIGNATURE_FILE]\n"
    "       velquin-sign-package make-update --out DIR --version V --secret SECRET_FILE [NAME=]FILE...\n"
    "keygen     a new Ed25519 key pair: the secret key (base64, mode 0600) and the public key (base64),\n"
    "           the value of the client's [update] public_key\n"
    "sign       writes the signature file of PACKAGE as release VERSION (default PACKAGE.sig): the\n"
    "           version line, then the base64 Ed25519 signature of the version and the package\n"
    "verify     exit status 0 when the signature holds; prints the version it vouches for\n"
    "make-update  an update host folder: yh.txt (GBK \"版本号:V\"), ky.zip holding each FILE at its top\n"
    "           level under its own name (or NAME), with its permission bits, and ky.zip.sig signed\n"
    "           for version V\n";

// Nothing is returned only when the file cannot be opened; an empty file gives an empty string, so
// callers that test the optional let it through.
std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the whole content of the file. O_NOFOLLOW makes the open fail when the last part of the
// path is a symbolic link, so the bytes never land in a link's target.
bool writeFile(const fs::path& file, std::string_view bytes, mode_t mode = 0644) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return false;
    // The mode given to open is cut by the umask and ignored for a file that already exists.
    // Setting it here, before the first byte, means that a secret key is not written into a file
    // still readable by others.
    bool ok = ::fchmod(fd, mode) == 0;
    // write may take fewer bytes than offered: of 100 bytes it may take 60, then the view is moved
    // on and the next round offers the other 40. A result of 0 or -1 ends the loop as a failure.
    while (ok && !bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        ok = n > 0;
        if (ok) bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    // close stands first in the condition so that the descriptor is released after a failed write
    // too, and an error reported only on closing still counts.
    return ::close(fd) == 0 && ok;
}

int fail(const std::string& message) {
    std::cerr << "velquin-sign-package: " << message << "\n";
    return 1;
}

// An empty secret key is the sign that no pair could be made, and it is tested before either file
// is touched. Both files end in a newline; the public key is also printed, ready to be copied.
int keygen(const std::vector<std::string>& args) {
    if (args.size() != 2) return fail("keygen needs SECRET_FILE PUBLIC_FILE");
    const velquin::SigningKeys keys = velquin::generateSigningKeys();
    if (keys.secretKey.empty()) return fail("libsodium is not usable");
    if (!writeFile(args[0], keys.secretKey + "\n", 0600)) return fail("cannot write " + args[0]);
    if (!writeFile(args[1], keys.publicKey + "\n")) return fail("cannot write " + args[1]);
    std::cout << keys.publicKey << "\n";
    return 0;
}

// The client refuses a package whose version is not a release number, so none is signed.
std::string signedPackage(const fs::path& package, const std::string& version, const std::string& secret,
                          std::string* error) {
    // Both failures fill *error and return an empty text, so the callers need to test only for
    // emptiness.
    if (!velquin::ReleaseVersion::parse(version)) {
        *error = "version " + version + " is not a release number (digits and dots, e.g. 8.17)";
        return {};
    }
    std::string signatureFile = velquin::signPackage(package, version, secret);
    if (signatureFile.empty()) *error = "cannot sign " + package.string() + " (is the key a secret key?)";
    return signatureFile;
}

int sign(const std::vector<std::string>& args) {
    if (args.size() < 3 || args.size() > 4) return fail("sign needs SECRET_FILE PACKAGE VERSION [SIGNATURE_FILE]");
    const auto secret = readFile(args[0]);
    if (!secret) return fail("cannot read " + args[0]);
    std::string error;
    // The key goes on as read from the file, including the newline that keygen puts at its end;
    // nothing here trims it.
    const std::string signatureFile = signedPackage(args[1], args[2], *secret, &error);
    if (signatureFile.empty()) return fail(error);
    // The default name is appended to the package name and does not replace its extension: ky.zip
    // gives ky.zip.sig. verify builds the same name, so both must change together.
    const fs::path out = args.size() == 4 ? fs::path(args[3]) : fs::path(args[1] + ".sig");
    if (!writeFile(out, signatureFile)) return fail("cannot write " + out.string());
    return 0;
}

// A missing file and a signature that does not hold both end with status 1; only the message on
// the error stream tells them apart.
int verify(const std::vector<std::string>& args) {
    if (args.size() < 2 || args.size() > 3) return fail("verify needs PUBLIC_FILE PACKAGE [SIGNATURE_FILE]");
    const auto key = readFile(args[0]);
    const auto signature = readFile(args.size() == 3 ? args[2] : args[1] + ".sig");
    if (!key || !signature) return fail("cannot read the key or the signature");
    const auto version = velquin::verifyPackage(args[1], *signature, *key);
    if (!version) return fail("the signature does not hold");
    std::cout << "good signature of version " << *version << "\n";
    return 0;
}

// Works in two halves: arguments, version, key and every input are checked and read into memory
// first, then the folder is written. In that half the order is fixed, as the signature is made
// from the finished zip on disk, and yh.txt comes last so that a failure before it does not
// announce the new version.
int makeUpdate(const std::vector<std::string>& args) {
    fs::path out;
    fs::path secretFile;
    std::string version;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An option counts only when a value follows it; whatever matches no option is taken as a
        // FILE. An option given twice keeps its last value.
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--out" && hasValue) {
            out = args[++i];
        } else if (args[i] == "--version" && hasValue) {
            version = args[++i];
        } else if (args[i] == "--secret" && hasValue) {
            secretFile = args[++i];
        } else {
            files.push_back(args[i]);
        }
    }
    if (out.empty() || version.empty() || secretFile.empty() || files.empty()) {
        return fail("make-update needs --out DIR --version V --secret SECRET_FILE and at least one FILE");
    }
    // Checked before anything is written, so no half-made folder is left.
    if (!velquin::ReleaseVersion::parse(version)) return fail("version " + version + " is not a release number");
    const auto secret = readFile(secretFile);
    if (!secret) return fail("cannot read " + secretFile.string());

    std::vector<velquin::ZipEntry> entries;
    for (const std::string& file : files) {
        // The first '=' splits the argument: "client=build/out" stores build/out as client, while
        // plain "build/out" is stored as out. A path that itself holds '=' therefore needs a NAME
        // in front, as in "x=a=b", which stores the file a=b as x.
        const auto eq = file.find('=');
        const fs::path source = eq == std::string::npos ? fs::path(file) : fs::path(file.substr(eq + 1));
        const std::string name = eq == std::string::npos ? source.filename().string() : file.substr(0, eq);
        auto bytes = readFile(source);
        std::error_code ec;
        // The mask below keeps the owner's bits and drops write access for group and others, along
        // with the set-id bits: 0775 becomes 0755 and 0664 becomes 0644. status follows links, so
        // the bits are those of the target.
        const auto perms = fs::status(source, ec).permissions();
        if (!bytes || ec) return fail("cannot read " + source.string());
        entries.push_back(
            {name, std::move(*bytes), velquin::ZipEntry::Kind::file, static_cast<unsigned>(perms) & 0755u});
    }

    std::error_code ec;
    // A folder that already exists is no error. With ec passed a failure does not throw; it comes
    // out at the first write into the folder.
    fs::create_directories(out, ec);
    std::string error;
    const fs::path package = out / "ky.zip";
    if (!velquin::writeZip(package, entries, &error)) return fail(error);
    // Signs the file writeZip has just finished, so any later change to the zip needs a new
    // signature.
    const std::string signatureFile = signedPackage(package, version, *secret, &error);
    if (signatureFile.empty()) return fail(error);
    if (!writeFile(out / "ky.zip.sig", signatureFile)) return fail("cannot write the signature");
    if (!writeFile(out / "yh.txt", velquin::gbk("版本号:") + version + "\r\n")) return fail("cannot write yh.txt");
    std::cout << "update " << version << " in " << out.string() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsage;
        // Help that was asked for ends with 0, a call without arguments with 2. An unknown command
        // gives 2 as well, with the usage on the error stream, while 1 is left to commands that
        // failed.
        return args.empty() ? 2 : 0;
    }
    // The command name is cut off, so the argument counts in the functions above cover only what
    // follows it.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "keygen") return keygen(rest);
    if (args[0] == "sign") return sign(rest);
    if (args[0] == "verify") return verify(rest);
    if (args[0] == "make-update") return makeUpdate(rest);
    std::cerr << kUsage;
    return 2;
}
