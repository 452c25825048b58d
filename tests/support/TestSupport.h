#pragma once
// Shared helpers of the tests: temporary folders and bounded waits (never sleeps).
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace velquin::test {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir final {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Polls condition until it holds or the bound passes; true when it held.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds bound = std::chrono::seconds(10));

// A certificate authority and a server certificate for 127.0.0.1 in dir (ca.pem, server.pem,
// server.key), made by openssl; false when they could not be made.
bool makeTestCa(const std::filesystem::path& dir);

// A symbolic link at link to target; false where the system will not make one (Windows without the
// privilege or the developer mode, Wine).
bool makeSymlink(const std::filesystem::path& target, const std::filesystem::path& link);

std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& bytes);

}  // namespace velquin::test
