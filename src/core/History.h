#pragma once
// The local history of takes in one SQLite file of the user's: the events, and the statistics read
// from them. Writes are queued from the calling thread and run on a writer thread of the store's own,
// so a desk's handler never waits for the disk.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/HistoryEvents.h"
#include "core/HistoryStatistics.h"

namespace velquin::sqlite {
class Connection;
}

namespace velquin::history {

struct StoreOptions {
    int keepDays = 90;  // events older than this are pruned at the opening; 0 or less: kept
    LocalDateTime now;  // the client's clock at the opening
};

class Store;

struct Opened {
    std::unique_ptr<Store> store;  // null only when not even a new file could be made
    // For the user, UTF-8, naming the file: a file that could not be read was moved aside (or the
    // history could not be kept at all). Empty when all went well.
    std::string message;
};

class Store final : public Recorder, public StatisticsSource {
public:
    // At most this many events wait for the writer; more are dropped rather than made to wait.
    static constexpr std::size_t kMostQueued = 20000;

    // For the user, UTF-8 (Opened::message), on the writer thread.
    using Told = std::function<void(const std::string& message)>;

    // The file is made (owner-only) when missing; one that is not a sound database is moved aside
    // beside it and a new one started. Waits for the opening.
    static Opened open(const std::filesystem::path& file, const StoreOptions& options);
    // The same on the writer thread, which checks the whole file (a tenth of a second at 500,000
    // events): records queue meanwhile and the figures wait for it. told hears of a file moved
    // aside, or of a history that cannot be kept (the store then records nothing).
    static std::unique_ptr<Store> openInBackground(const std::filesystem::path& file, const StoreOptions& options,
                                                   Told told);
    ~Store() override;  // writes what is queued, then ends the writer
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    void record(Event event) override;
    // Waits until every event recorded before the call is written (or dropped).
    void flush();
    // Events committed to the file so far, and events dropped because the queue was full or a
    // write failed.
    std::int64_t written() const { return m_written.load(); }
    std::int64_t dropped() const { return m_dropped.load(); }

    std::vector<ProjectChoice> projects() override;
    Statistics statistics(Period period, const std::string& projectId, const LocalDateTime& now) override;
    void clear() override;

    const std::filesystem::path& file() const { return m_file; }

    struct Key {
        explicit Key() = default;
    };
    Store(Key, std::filesystem::path file, StoreOptions options, Told told);

private:
    void openFile();
    // Until the opening is done; false when no file could be had.
    bool waitOpened();
    void writerLoop();

    const std::filesystem::path m_file;
    const StoreOptions m_options;
    const Told m_told;
    std::unique_ptr<sqlite::Connection> m_writer;  // the writer thread's alone
    std::unique_ptr<sqlite::Connection> m_reader;  // the statistics' (the window thread's)
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Event> m_queue;
    std::uint64_t m_clearsWanted = 0;
    std::uint64_t m_clearsDone = 0;
    bool m_stopping = false;
    bool m_opened = false;         // the connections below are set (or will never be)
    std::string m_openingMessage;  // for Opened::message
    std::uint64_t m_enqueued = 0;  // sequence of the last event taken in (dropped ones too)
    std::uint64_t m_finished = 0;  // sequence of the last event the writer is done with
    std::atomic<std::int64_t> m_written{0};
    std::atomic<std::int64_t> m_dropped{0};
    std::thread m_thread;  // last: started once everything above exists
};

// The delay buckets of the statistics, in seconds: [0,10), [10,20), ... and the last one open-ended
// up to the 300 s a number waits.
std::vector<DelayBucket> emptyDelayBuckets();

}  // namespace velquin::history
