#pragma once
// A program of this machine started by a test: a Linux program, also when the test itself is a Windows
// program under Wine (which starts Linux programs, but cannot wait for them). A socket ties the two:
// the program reports on it once it is ready and ends when the test closes it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velquin::test {

// A file's name as the machine's own programs see it, and back (Wine shows the Linux tree as drive Z:).
std::string nativePath(const std::filesystem::path& path);
std::filesystem::path fromNativePath(const std::string& path);

class NativeProcess final {
public:
    NativeProcess() = default;
    ~NativeProcess();  // end()
    NativeProcess(const NativeProcess&) = delete;
    NativeProcess& operator=(const NativeProcess&) = delete;

    // Starts program with arguments and "--lifeline PORT"; the program connects to PORT, writes its
    // report and closes its sending side. The report, or nullopt (the reason in error) when the program
    // does not start or report within 30 s.
    std::optional<std::string> start(const std::string& program, const std::vector<std::string>& arguments,
                                     std::string* error = nullptr);
    // Closes the lifeline, so the program ends; on Linux also waits for it (killed after 10 s). True
    // when it has waited: the program is gone, and so are its ports.
    bool end();
    bool running() const { return m_lifeline != -1; }

private:
    std::intptr_t m_lifeline = -1;  // the program's connection: a descriptor, or a Windows SOCKET
    std::intptr_t m_pid = -1;       // Linux: the child to wait for
};

}  // namespace velquin::test
