/*
 * Gives the tests throwaway folders, a bounded poll, certificates from a shell script, symbolic
 * links and whole-file reads and writes in binary.
 */
#include "support/TestSupport.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace velquin::test {

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() / ("velquin-test-" + std::to_string(rd()));
        // A name already taken by a folder gives false and the next random number is tried; other
        // failures of the system throw at once.
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // With an error code a failed removal is ignored, where the other form could throw out of the
    // destructor.
    std::filesystem::remove_all(m_path, ec);
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // Tested before the clock, so even a bound of zero checks the condition once.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool makeTestCa(const std::filesystem::path& dir) {
    // The quotes keep a folder name with spaces one shell word.
    const std::string command = "sh '" VELQUIN_TEST_CA_SCRIPT "' '" + dir.string() + "' >/dev/null 2>&1";
    // An exit status of 0 is not enough: both certificates must also be there.
    return std::system(command.c_str()) == 0 && std::filesystem::exists(dir / "ca.pem") &&
           std::filesystem::exists(dir / "server.pem");
}

bool makeSymlink(const std::filesystem::path& target, const std::filesystem::path& link) {
#ifdef _WIN32
    // The standard library of mingw-w64 makes no links; the system's call does. Wine's says it made
    // one and makes nothing, hence the look at what has the name.
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    // Windows tells links to folders from links to files, so the target should exist before its
    // link.
    if (std::filesystem::is_directory(target)) flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    if (!CreateSymbolicLinkW(link.c_str(), target.c_str(), flags)) return false;
    const DWORD attributes = GetFileAttributesW(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
    std::error_code ec;
    if (std::filesystem::is_directory(target))
        std::filesystem::create_directory_symlink(target, link, ec);
    else
        std::filesystem::create_symlink(target, link, ec);
    return !ec;
#endif
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    // A missing file and an empty one both give an empty string.
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace velquin::test
