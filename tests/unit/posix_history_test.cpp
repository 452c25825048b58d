// The history file on Linux: only its owner reads it, and a process killed while it writes leaves
// every event it had written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/History.h"
#include "platform/Sqlite.h"
#include "support/TestSupport.h"

namespace velquin::history {
namespace {

const LocalDateTime kNow{2026, 12, 20, 12, 0, 0};

Event takeOf(std::int64_t i) {
    Event e;
    e.kind = i % 2 ? EventKind::codeArrived : EventKind::takenReceive;
    e.when = civilSeconds(kNow) + i;
    e.projectId = "1001";
    e.number = std::to_string(13800000000 + i / 2);
    if (e.kind == EventKind::codeArrived) e.secondsSinceTake = 1;
    return e;
}

unsigned modeOf(const std::filesystem::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? (st.st_mode & 0777u) : 0u;
}

TEST(PosixHistory, OnlyItsOwnerReadsTheFile) {
    test::TempDir dir;
    const auto file = dir.path() / "data" / "history.sqlite3";
    const mode_t old = ::umask(0);  // whatever the process allows, the history is the owner's
    Opened opened = Store::open(file, {90, kNow});
    ::umask(old);
    ASSERT_TRUE(opened.store);
    opened.store->record(takeOf(0));
    opened.store->flush();
    EXPECT_EQ(modeOf(file), 0600u);
    auto wal = file;
    wal += "-wal";
    EXPECT_EQ(modeOf(wal), 0600u);
}

std::int64_t eventsIn(const std::filesystem::path& file) {
    auto db = sqlite::Connection::open(file, sqlite::Connection::Open::readWrite, nullptr);
    if (!db) return -1;
    const auto check = db->single("PRAGMA quick_check");
    if (!check || *check != "ok") return -2;
    const auto count = db->single("SELECT count(*) FROM events");
    return count ? std::stoll(*count) : -3;
}

TEST(PosixHistory, AKilledWriterKeepsEveryEventItHadWritten) {
    test::TempDir dir;
    const auto file = dir.path() / "history.sqlite3";
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Records without end and says, each time the count grows, how many events are written.
        ::close(pipeEnds[0]);
        Opened opened = Store::open(file, {90, kNow});
        if (!opened.store) ::_exit(2);
        std::int64_t told = 0;
        for (std::int64_t i = 0;; ++i) {
            opened.store->record(takeOf(i));
            const std::int64_t written = opened.store->written();
            if (written > told) {
                told = written;
                const std::string line = std::to_string(written) + "\n";
                if (::write(pipeEnds[1], line.data(), line.size()) < 0) ::_exit(3);
            }
        }
    }
    ::close(pipeEnds[1]);
    FILE* reports = ::fdopen(pipeEnds[0], "r");
    ASSERT_NE(reports, nullptr);
    std::int64_t written = 0;
    char line[64];
    // Killed in the middle of its writes: after some thousands are on the file and more are queued.
    while (written < 5000 && std::fgets(line, sizeof line, reports)) written = std::stoll(line);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    while (std::fgets(line, sizeof line, reports)) written = std::stoll(line);  // what it said before the kill
    std::fclose(reports);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(written, 5000);
    EXPECT_GE(eventsIn(file), written);
    // And the file opens as a sound history.
    Opened again = Store::open(file, {90, kNow});
    EXPECT_EQ(again.message, "");
    EXPECT_TRUE(again.store);
}

}  // namespace
}  // namespace velquin::history
