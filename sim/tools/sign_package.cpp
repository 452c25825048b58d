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
#include "platform/Signature.h"
#include "platform/ZipWrite.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: velquin-sign-package keygen SECRET_FILE PUBLIC_FILE\n"
    "       velquin-sign-package sign SECRET_FILE PACKAGE [SIGNATURE_FILE]\n"
    "       velquin-sign-package verify PUBLIC_FILE PACKAGE [SIGNATURE_FILE]\n"
    "       velquin-sign-package make-update --out DIR --version V --secret SECRET_FILE [NAME=]FILE...\n"
    "keygen     a new Ed25519 key pair: the secret key (base64, mode 0600) and the public key (base64),\n"
    "           the value of the client's [update] public_key\n"
    "sign       writes the base64 detached signature of PACKAGE (default PACKAGE.sig)\n"
    "verify     exit status 0 when the signature holds\n"
    "make-update  an update host folder: yh.txt (GBK \"版本号:V\"), ky.zip holding each FILE at its top\n"
    "           level under its own name (or NAME), with its permission bits, and ky.zip.sig\n";

std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool writeFile(const fs::path& file, std::string_view bytes, mode_t mode = 0644) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, mode) == 0;
    while (ok && !bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        ok = n > 0;
        if (ok) bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return ::close(fd) == 0 && ok;
}

int fail(const std::string& message) {
    std::cerr << "velquin-sign-package: " << message << "\n";
    return 1;
}

int keygen(const std::vector<std::string>& args) {
    if (args.size() != 2) return fail("keygen needs SECRET_FILE PUBLIC_FILE");
    const velquin::SigningKeys keys = velquin::generateSigningKeys();
    if (keys.secretKey.empty()) return fail("libsodium is not usable");
    if (!writeFile(args[0], keys.secretKey + "\n", 0600)) return fail("cannot write " + args[0]);
    if (!writeFile(args[1], keys.publicKey + "\n")) return fail("cannot write " + args[1]);
    std::cout << keys.publicKey << "\n";
    return 0;
}

int sign(const std::vector<std::string>& args) {
    if (args.size() < 2 || args.size() > 3) return fail("sign needs SECRET_FILE PACKAGE [SIGNATURE_FILE]");
    const auto secret = readFile(args[0]);
    const auto package = readFile(args[1]);
    if (!secret || !package) return fail("cannot read the key or the package");
    const std::string signature = velquin::signDetached(*package, *secret);
    if (signature.empty()) return fail(args[0] + " is not a secret key");
    const fs::path out = args.size() == 3 ? fs::path(args[2]) : fs::path(args[1] + ".sig");
    if (!writeFile(out, signature + "\n")) return fail("cannot write " + out.string());
    return 0;
}

int verify(const std::vector<std::string>& args) {
    if (args.size() < 2 || args.size() > 3) return fail("verify needs PUBLIC_FILE PACKAGE [SIGNATURE_FILE]");
    const auto key = readFile(args[0]);
    const auto package = readFile(args[1]);
    const auto signature = readFile(args.size() == 3 ? args[2] : args[1] + ".sig");
    if (!key || !package || !signature) return fail("cannot read the key, the package or the signature");
    if (!velquin::verifyDetached(*package, *signature, *key)) return fail("the signature does not hold");
    std::cout << "good signature\n";
    return 0;
}

int makeUpdate(const std::vector<std::string>& args) {
    fs::path out;
    fs::path secretFile;
    std::string version;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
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
    const auto secret = readFile(secretFile);
    if (!secret) return fail("cannot read " + secretFile.string());

    std::vector<velquin::ZipEntry> entries;
    for (const std::string& file : files) {
        const auto eq = file.find('=');
        const fs::path source = eq == std::string::npos ? fs::path(file) : fs::path(file.substr(eq + 1));
        const std::string name = eq == std::string::npos ? source.filename().string() : file.substr(0, eq);
        auto bytes = readFile(source);
        std::error_code ec;
        const auto perms = fs::status(source, ec).permissions();
        if (!bytes || ec) return fail("cannot read " + source.string());
        entries.push_back(
            {name, std::move(*bytes), velquin::ZipEntry::Kind::file, static_cast<unsigned>(perms) & 0755u});
    }

    std::error_code ec;
    fs::create_directories(out, ec);
    std::string error;
    const fs::path package = out / "ky.zip";
    if (!velquin::writeZip(package, entries, &error)) return fail(error);
    const auto packageBytes = readFile(package);
    const std::string signature = packageBytes ? velquin::signDetached(*packageBytes, *secret) : std::string();
    if (signature.empty()) return fail("cannot sign " + package.string());
    if (!writeFile(out / "ky.zip.sig", signature + "\n")) return fail("cannot write the signature");
    if (!writeFile(out / "yh.txt", velquin::gbk("版本号:") + version + "\r\n")) return fail("cannot write yh.txt");
    std::cout << "update " << version << " in " << out.string() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsage;
        return args.empty() ? 2 : 0;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "keygen") return keygen(rest);
    if (args[0] == "sign") return sign(rest);
    if (args[0] == "verify") return verify(rest);
    if (args[0] == "make-update") return makeUpdate(rest);
    std::cerr << kUsage;
    return 2;
}
