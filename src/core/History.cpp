/*
 * Keeps a local SQLite record of takes, codes and releases and computes statistics from it. Each
 * store has a writer thread that opens the file, then moves queued events to disk in batches,
 * while record() just queues. Readers wait for the opening and then use a second connection on
 * their own thread. The mutex guards the queue and the counters by which flush() and clear() learn
 * that their work is done. A file that fails its checks is moved aside and a new one started.
 */
#include "core/History.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <string_view>
#include <system_error>
#include <tuple>

#include "base/Text.h"
#include "platform/SafeFiles.h"
#include "platform/Sqlite.h"
#include "platform/ThreadPriority.h"

namespace velquin::history {

namespace {

using sqlite::Connection;
using sqlite::Statement;

constexpr std::int64_t kDay = 24 * 3600;
constexpr int kDelayStep = 30;
constexpr int kDelayBuckets = 10;  // up to the 300 s a number waits; later ones count in the last

// events: the record itself, each arrival, release or reuse naming its take. takes: one row per take
// with the filters it was taken with (operator and card as yh_qh's codes, 0 for none; the region by its
// row in regions), what the statistics read through one covering index and never the events. Numbers
// in the indexes keep them small: a scan of a history's takes is most of the statistics' time.
constexpr std::string_view kSchema = R"(
CREATE TABLE IF NOT EXISTS events(
  id INTEGER PRIMARY KEY, kind INTEGER NOT NULL, at INTEGER NOT NULL, tab INTEGER NOT NULL,
  project_id TEXT NOT NULL, number TEXT NOT NULL, seconds INTEGER, succeeded INTEGER NOT NULL, take_id INTEGER);
CREATE INDEX IF NOT EXISTS events_at ON events(at);
CREATE TABLE IF NOT EXISTS takes(
  id INTEGER PRIMARY KEY, at INTEGER NOT NULL, tab INTEGER NOT NULL, project_id TEXT NOT NULL,
  operator INTEGER NOT NULL, region INTEGER NOT NULL, card INTEGER NOT NULL, specified TEXT NOT NULL,
  number TEXT NOT NULL, arrived INTEGER, no_code INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS takes_at ON takes(at, operator, region, arrived, no_code);
CREATE INDEX IF NOT EXISTS takes_project ON takes(project_id, at, operator, region, arrived, no_code);
CREATE TABLE IF NOT EXISTS regions(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS projects(id TEXT PRIMARY KEY, name TEXT NOT NULL, last_at INTEGER NOT NULL);
PRAGMA user_version = 1;
)";

// Indexed by the operator code stored in takes; 0, no operator chosen, has the empty name.
constexpr std::array<std::string_view, 4> kOperatorNames{"", "移动", "联通", "电信"};

std::string utf8(const std::string& gbk) {
    return text::gbkToUtf8(gbk);
}

// yh_qh's code of an operator or a card type ("1".."3"), 0 for none or one unknown.
std::int64_t filterCode(const std::string& code, std::int64_t most) {
    // With most = 3, "2" gives 2, while "4", "12" and an empty code give 0.
    return code.size() == 1 && code[0] >= '1' && code[0] <= '0' + most ? code[0] - '0' : 0;
}

// A reuse counts as a take of its own: it gets a new row in takes, and later codes are credited to
// that row.
bool isTake(EventKind kind) {
    return kind == EventKind::takenReceive || kind == EventKind::takenSend || kind == EventKind::reused;
}

// Most kinds belong to one tab whatever the event says; a release or blacklisting can come from
// either, so there the event's own tab is used. The result is part of the key that finds the open
// take.
Tab tabOf(const Event& event) {
    switch (event.kind) {
        case EventKind::takenReceive:
        case EventKind::codeArrived:
        case EventKind::reused:
            return Tab::receive;
        case EventKind::takenSend:
        case EventKind::sendResult:
            return Tab::send;
        case EventKind::released:
        case EventKind::blacklisted:
            break;
    }
    return event.tab;
}

// Sets up a connection: WAL (readers never wait for the writer, and a killed process leaves the
// committed transactions whole), every commit synced, the schema. False when the file is no sound
// database.
bool prepareFile(Connection& db) {
    db.setBusyTimeout(std::chrono::seconds(5));
    const auto check = db.single("PRAGMA quick_check");
    if (!check || *check != "ok") return false;
    // SQLite answers with the mode now in force and reports no error when it could not switch, so
    // the answer has to be compared.
    const auto mode = db.single("PRAGMA journal_mode=WAL");
    if (!mode || *mode != "wal") return false;
    return db.execute("PRAGMA synchronous=FULL") && db.execute(kSchema);
}

std::string stamp(const LocalDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

// The file and its WAL and shared-memory files moved to a free name beside it; a WAL left beside a
// new file would be read into it.
std::filesystem::path moveAside(const std::filesystem::path& file, const LocalDateTime& now) {
    std::error_code ec;
    const std::string base = file.filename().string() + ".damaged-" + stamp(now);
    std::filesystem::path aside = file.parent_path() / base;
    // When two files are moved aside in the same second, the later one gets "-2", then "-3" and so
    // on.
    for (int n = 2; std::filesystem::exists(aside, ec) && n < 1000; ++n)
        aside = file.parent_path() / (base + "-" + std::to_string(n));
    std::filesystem::rename(file, aside, ec);
    // With the main file still in place its WAL must stay too, since it may hold committed
    // transactions.
    if (ec) return {};
    for (const char* tail : {"-wal", "-shm"}) {
        std::filesystem::path side = file;
        side += tail;
        std::filesystem::path sideAside = aside;
        sideAside += tail;
        if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, sideAside, ec);
    }
    return aside;
}

// A new empty file only its owner can read: SQLite gives its WAL the same permissions.
bool makeFile(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // An existing file is left untouched, contents and permissions alike.
    if (files::kindOf(file) == files::Kind::file) return true;
    files::NewFile made(file, files::Access::ownerOnly);
    return made.isOpen() && made.close();
}

// Null stands for any failure: no file, no connection, a failed check or a schema that could not
// be set up. openFile answers each of them by moving the file aside.
std::unique_ptr<Connection> openSound(const std::filesystem::path& file) {
    if (!makeFile(file)) return nullptr;
    auto db = Connection::open(file, Connection::Open::readWrite, nullptr);
    if (!db || !prepareFile(*db)) return nullptr;
    return db;
}

// The limit runs from the current time of day, not from midnight: 90 days are 7,776,000 seconds
// before now. A failed statement leaves before the commit, so the three deletions take effect
// together or not at all. Projects come last because their condition looks at the takes that
// remain.
void prune(Connection& db, int keepDays, const LocalDateTime& now) {
    if (keepDays <= 0) return;
    const std::int64_t cutoff = civilSeconds(now) - static_cast<std::int64_t>(keepDays) * kDay;
    sqlite::Transaction transaction(db);
    for (const char* statement :
         {"DELETE FROM events WHERE at < ?1", "DELETE FROM takes WHERE at < ?1",
          "DELETE FROM projects WHERE last_at < ?1 AND id NOT IN (SELECT project_id FROM takes)"}) {
        Statement del = db.prepare(statement);
        del.bind(1, cutoff);
        if (!del.run()) return;
    }
    transaction.commit();
}

// ---- figures --------------------------------------------------------------------------------------

struct Tally {
    std::int64_t taken = 0;
    std::int64_t releasedWithoutCode = 0;
    std::vector<int> delays;

    void add(std::optional<int> arrived, bool noCode) {
        ++taken;
        // One delay is kept for each take with a code, so the length of delays is also the number
        // of codes.
        if (arrived) delays.push_back(*arrived);
        if (noCode) ++releasedWithoutCode;
    }
};

// The value at percent of the sorted order (nearest rank: the smallest value with at least that
// share of all at or below it).
int quantile(std::vector<int>& values, std::size_t percent) {
    // Needs at least one value, and reorders them. For 4 values, 50 percent gives (200 + 99) / 100
    // = rank 2, and 90 percent gives (360 + 99) / 100 = rank 4.
    const std::size_t rank = std::clamp<std::size_t>((percent * values.size() + 99) / 100, 1, values.size());
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank - 1), values.end());
    return values[rank - 1];
}

// Takes the tally by mutable reference because quantile reorders its delays. Without any code the
// median and the 90 percent value are left as Figures sets them.
Figures figuresOf(Tally& tally) {
    Figures f;
    f.taken = tally.taken;
    f.codes = static_cast<std::int64_t>(tally.delays.size());
    f.releasedWithoutCode = tally.releasedWithoutCode;
    if (!tally.delays.empty()) {
        f.medianSeconds = quantile(tally.delays, 50);
        f.p90Seconds = quantile(tally.delays, 90);
    }
    return f;
}

// The map supplies the rows in order of name, and the stable sort keeps that order among filters
// with equal counts.
std::vector<FilterRow> rowsOf(const std::map<std::string, Tally*>& tallies) {
    std::vector<FilterRow> rows;
    rows.reserve(tallies.size());
    for (const auto& [filter, tally] : tallies) rows.push_back({filter, figuresOf(*tally)});
    // Most taken first; the window sorts as the user asks.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const FilterRow& a, const FilterRow& b) { return a.figures.taken > b.figures.taken; });
    return rows;
}

// The second modulo keeps the remainder positive for times before the epoch: -1 gives 86399 and so
// -86400, the start of the day before.
std::int64_t dayStart(std::int64_t civil) {
    return civil - ((civil % kDay) + kDay) % kDay;
}

}  // namespace

// Each bucket includes its lower bound and excludes its upper one, so a delay of 30 s falls into
// the second, 30 to 60.
std::vector<DelayBucket> emptyDelayBuckets() {
    std::vector<DelayBucket> buckets;
    for (int i = 0; i < kDelayBuckets; ++i) buckets.push_back({i * kDelayStep, (i + 1) * kDelayStep, 0});
    return buckets;
}

// ---- opening --------------------------------------------------------------------------------------

Opened Store::open(const std::filesystem::path& file, const StoreOptions& options) {
    Opened opened;
    // No callback is given: the caller is waiting here anyway and gets the message in the result.
    auto store = std::make_unique<Store>(Key(), file, options, Told());
    const bool usable = store->waitOpened();
    {
        std::lock_guard lock(store->m_mutex);
        opened.message = store->m_openingMessage;
    }
    // An unusable store stays in the local pointer and is destroyed on return, which also joins
    // its thread.
    if (usable) opened.store = std::move(store);
    return opened;
}

std::unique_ptr<Store> Store::openInBackground(const std::filesystem::path& file, const StoreOptions& options,
                                               Told told) {
    return std::make_unique<Store>(Key(), file, options, std::move(told));
}

Store::Store(Key, std::filesystem::path file, StoreOptions options, Told told)
    : m_file(std::move(file)), m_options(options), m_told(std::move(told)) {
    // Started in the body, when all members are constructed, because the thread uses them at once.
    m_thread = std::thread([this] {
        // Woken by a record on the window thread, it must not hold that thread up.
        threads::yieldToInteractiveThreads();
        openFile();
        writerLoop();
    });
}

// Waits for the writer, which leaves its loop only when no event or clear is pending, so events
// already queued are still processed.
Store::~Store() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

// Runs on the writer thread. The connections are built in local variables and published together
// under the lock, so a reader that has seen m_opened finds both in their final state.
void Store::openFile() {
    std::string message;
    auto writer = openSound(m_file);
    if (!writer) {
        const std::filesystem::path aside = moveAside(m_file, m_options.now);
        // The old file is out of the way now, so this normally creates an empty one; a failure
        // here leaves the store without a writer.
        writer = openSound(m_file);
        message = writer
                      ? "本机历史记录文件已损坏或无法读取，已移至 " + files::printable(aside) + "，并新建了历史记录。"
                      : "本机历史记录无法保存：" + files::printable(m_file) + " 无法打开或创建。";
    }
    std::unique_ptr<Connection> reader;
    if (writer) {
        // Done before readers are let in, so they never see events that are past their time.
        prune(*writer, m_options.keepDays, m_options.now);
        reader = Connection::open(m_file, Connection::Open::readWrite, nullptr);
        if (reader) {
            // The reader has its own connection and thus needs its own timeout; query_only makes
            // SQLite refuse changes through it.
            reader->setBusyTimeout(std::chrono::seconds(5));
            reader->execute("PRAGMA query_only=1");
        }
    }
    // Called on the writer thread without the lock, but before m_opened is set: a callback that
    // called projects() or statistics() directly would wait forever.
    if (!message.empty() && m_told) m_told(message);
    {
        std::lock_guard lock(m_mutex);
        m_writer = std::move(writer);
        m_reader = std::move(reader);
        m_openingMessage = message;
        m_opened = true;
    }
    m_done.notify_all();
}

bool Store::waitOpened() {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_opened; });
    return m_writer != nullptr;
}

// ---- writing --------------------------------------------------------------------------------------

void Store::record(Event event) {
    {
        std::lock_guard lock(m_mutex);
        // Counted even when dropped below. The queue is full in that case, so the writer has a
        // batch to take, and the number it reads then covers the dropped event too.
        ++m_enqueued;
        if (m_queue.size() >= kMostQueued) {
            ++m_dropped;
            return;
        }
        m_queue.push_back(std::move(event));
    }
    m_wake.notify_one();
}

void Store::flush() {
    std::unique_lock lock(m_mutex);
    // Events recorded after this point are not waited for. Written and dropped events both count
    // as finished, so a failing disk does not keep flush() waiting.
    const std::uint64_t target = m_enqueued;
    m_done.wait(lock, [&] { return m_finished >= target; });
}

void Store::clear() {
    std::unique_lock lock(m_mutex);
    // A counter rather than a flag, so that each caller waits for its own request; one pass of the
    // writer can serve several.
    const std::uint64_t wanted = ++m_clearsWanted;
    m_wake.notify_one();
    m_done.wait(lock, [&] { return m_clearsDone >= wanted; });
}

namespace {

// What the writer knows of the takes still open in this run (their rows by tab, project and number)
// and of the regions' rows. Forgotten with a transaction rolled back.
struct WriterMemory {
    // The value is the row in takes. The map starts empty with each run, so a code for a number
    // taken in an earlier run finds no take here.
    std::map<std::tuple<int, std::string, std::string>, std::int64_t> openTakes;
    std::map<std::string, std::int64_t> regions;

    void forget() {
        openTakes.clear();
        regions.clear();
    }
};

// Statements prepared once and bound anew for each event. The arrived IS NULL conditions let the
// first code alone set the delay and keep a take with a code from being marked as without one. An
// empty project name never replaces a known one.
struct WriterStatements {
    Statement insertEvent, insertTake, arrive, endWithoutCode, upsertProject, addRegion, regionId;

    explicit WriterStatements(Connection& db)
        : insertEvent(db.prepare("INSERT INTO events(kind, at, tab, project_id, number, seconds, succeeded, take_id) "
                                 "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")),
          insertTake(db.prepare("INSERT INTO takes(at, tab, project_id, operator, region, card, specified, number) "
                                "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")),
          arrive(db.prepare("UPDATE takes SET arrived = ?2 WHERE id = ?1 AND arrived IS NULL")),
          endWithoutCode(db.prepare("UPDATE takes SET no_code = 1 WHERE id = ?1 AND arrived IS NULL")),
          upsertProject(db.prepare("INSERT INTO projects(id, name, last_at) VALUES(?1, ?2, ?3) ON CONFLICT(id) DO "
                                   "UPDATE SET name = CASE WHEN excluded.name <> '' THEN excluded.name ELSE name END, "
                                   "last_at = max(last_at, excluded.last_at)")),
          addRegion(db.prepare("INSERT INTO regions(name) VALUES(?1) ON CONFLICT(name) DO NOTHING")),
          regionId(db.prepare("SELECT id FROM regions WHERE name = ?1")) {}
};

std::optional<std::int64_t> regionRow(WriterStatements& s, WriterMemory& memory, const std::string& name) {
    if (const auto known = memory.regions.find(name); known != memory.regions.end()) return known->second;
    // Does nothing when the name exists, and then the last insert id would not be this region's;
    // hence the SELECT that follows.
    if (!s.addRegion.bind(1, name).run()) return std::nullopt;
    s.regionId.bind(1, name);
    std::optional<std::int64_t> id;
    if (s.regionId.step() == Statement::Step::row) id = s.regionId.integer(0);
    // Ends the SELECT, which would otherwise stay active on its row while the transaction goes on.
    s.regionId.reset();
    if (id) memory.regions[name] = *id;
    return id;
}

// Writes one event and updates the take it belongs to. False means that a statement failed, and
// the caller then gives up the whole batch.
bool writeEvent(Connection& db, WriterStatements& s, WriterMemory& memory, const Event& e) {
    auto& open = memory.openTakes;
    const Tab tab = tabOf(e);
    const auto key = std::make_tuple(static_cast<int>(tab), e.projectId, e.number);
    std::optional<std::int64_t> takeId;
    if (isTake(e.kind)) {
        const auto region = regionRow(s, memory, utf8(e.region));
        if (!region) return false;
        s.insertTake.bind(1, e.when).bind(2, static_cast<std::int64_t>(tab)).bind(3, e.projectId);
        s.insertTake.bind(4, filterCode(e.operatorCode, 3)).bind(5, *region).bind(6, filterCode(e.card, 2));
        s.insertTake.bind(7, e.specifiedNumber).bind(8, e.number);
        if (!s.insertTake.run()) return false;
        // Read before the project is inserted, which could change the connection's last id.
        takeId = db.lastInsertId();
        // A second take of the same number in the same project and tab replaces the first, so
        // later results go to the newest.
        open[key] = *takeId;
        if (!e.projectId.empty()) {
            s.upsertProject.bind(1, e.projectId).bind(2, utf8(e.projectName)).bind(3, e.when);
            if (!s.upsertProject.run()) return false;
        }
    } else if (const auto found = open.find(key); found != open.end()) {
        // When no open take is found the event is still inserted below, with a null take_id, and
        // no statistics change.
        takeId = found->second;
        if (e.kind == EventKind::codeArrived || (e.kind == EventKind::sendResult && e.succeeded)) {
            // A missing or negative delay is stored as 0, since a null would mean that no code
            // came.
            s.arrive.bind(1, *takeId).bind(2, std::max<std::int64_t>(0, e.secondsSinceTake.value_or(0)));
            if (!s.arrive.run()) return false;
        } else if (e.kind == EventKind::released || e.kind == EventKind::blacklisted) {
            s.endWithoutCode.bind(1, *takeId);
            if (!s.endWithoutCode.run()) return false;
            // Only a release or blacklisting closes the take; after a code it stays open, so that
            // the release that follows still names it.
            open.erase(found);
        }
    }
    s.insertEvent.bind(1, static_cast<std::int64_t>(e.kind)).bind(2, e.when).bind(3, static_cast<std::int64_t>(tab));
    s.insertEvent.bind(4, e.projectId).bind(5, e.number).bind(6, e.secondsSinceTake);
    s.insertEvent.bind(7, static_cast<std::int64_t>(e.succeeded ? 1 : 0)).bind(8, takeId);
    return s.insertEvent.run();
}

}  // namespace

// Takes everything queued in one go, writes it without holding the lock, carries out a pending
// clear, then reports both as done. That order matters: events recorded before a clear are written
// first and deleted with the rest, while those recorded after the batch was taken wait for the
// next round.
void Store::writerLoop() {
    // Without a file every event is dropped, and the figures stay empty.
    std::optional<WriterStatements> prepared;
    // Prepared on this thread after openFile, and destroyed when the loop returns, before the
    // connection they belong to.
    if (m_writer) prepared.emplace(*m_writer);
    WriterMemory memory;
    for (;;) {
        std::vector<Event> batch;
        std::uint64_t sequence = 0, clears = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty() || m_clearsWanted > m_clearsDone; });
            // Stopping alone is not enough to leave: the queue must be empty and no clear() may
            // still be waiting.
            if (m_queue.empty() && m_clearsWanted == m_clearsDone && m_stopping) return;
            batch.assign(std::make_move_iterator(m_queue.begin()), std::make_move_iterator(m_queue.end()));
            m_queue.clear();
            // Read under the same lock that emptied the queue, so every event up to this number is
            // in this batch, in an earlier one or dropped.
            sequence = m_enqueued;
            clears = m_clearsWanted;
        }
        if (!batch.empty() && !m_writer) {
            m_dropped += static_cast<std::int64_t>(batch.size());
        } else if (!batch.empty()) {
            WriterStatements& statements = *prepared;
            // One transaction for what waited together: one sync for all of it.
            bool ok = false;
            {
                sqlite::Transaction transaction(*m_writer);
                ok = transaction.began();
                for (const Event& event : batch) {
                    if (!ok) break;
                    ok = writeEvent(*m_writer, statements, memory, event);
                }
                // One failed event or a failed commit loses the whole batch, which is then counted
                // as dropped.
                ok = ok && transaction.commit();
            }
            const auto count = static_cast<std::int64_t>(batch.size());
            (ok ? m_written : m_dropped) += count;
            if (!ok) memory.forget();  // rolled back: the rows it named may be gone
        }
        bool cleared = false;
        {
            std::lock_guard lock(m_mutex);
            cleared = clears > m_clearsDone;
        }
        // Without a writer nothing is deleted, but the request is still marked as done below, so
        // clear() returns.
        if (cleared && m_writer) {
            sqlite::Transaction transaction(*m_writer);
            m_writer->execute("DELETE FROM events; DELETE FROM takes; DELETE FROM projects; DELETE FROM regions;");
            transaction.commit();
            // The remembered rows are deleted; a code arriving later must not be tied to one of
            // them or to a lost region.
            memory.forget();
        }
        {
            // Published after the transactions have ended, so whoever wakes from flush() or
            // clear() finds the result in the file.
            std::lock_guard lock(m_mutex);
            m_finished = std::max(m_finished, sequence);
            m_clearsDone = clears;
        }
        m_done.notify_all();
    }
}

// ---- reading --------------------------------------------------------------------------------------

std::vector<ProjectChoice> Store::projects() {
    std::vector<ProjectChoice> choices;
    if (!waitOpened() || !m_reader) return choices;
    Statement query = m_reader->prepare("SELECT id, name FROM projects ORDER BY last_at DESC, id");
    while (query.step() == Statement::Step::row) choices.push_back({query.text(0), query.text(1)});
    return choices;
}

// Reads the takes of the period once and adds each to the whole, its operator, its region, its
// time slot and, if a code came, a delay bucket. Periods are whole local days that include today.
Statistics Store::statistics(Period period, const std::string& projectId, const LocalDateTime& now) {
    Statistics result;
    result.delays = emptyDelayBuckets();
    if (!waitOpened() || !m_reader) return result;
    const std::int64_t today = dayStart(civilSeconds(now));
    std::int64_t from = 0;
    switch (period) {
        case Period::Today:
            from = today;
            break;
        case Period::SevenDays:
            // Six days back plus today make seven; thirty days are counted in the same way.
            from = today - 6 * kDay;
            break;
        case Period::ThirtyDays:
            from = today - 29 * kDay;
            break;
        case Period::All: {
            Statement first = m_reader->prepare(projectId.empty() ? "SELECT min(at) FROM takes"
                                                                  : "SELECT min(at) FROM takes WHERE project_id = ?1");
            if (!projectId.empty()) first.bind(1, projectId);
            // min() gives one row even for an empty table, with a null in it; the period then is
            // today alone.
            from = (first.step() == Statement::Step::row && !first.isNull(0)) ? dayStart(first.integer(0)) : today;
            // A first take dated after today, as when the clock was set back, would otherwise put
            // the start past the end.
            from = std::min(from, today);
            break;
        }
    }
    const std::int64_t step = period == Period::Today ? 3600 : kDay;
    // Midnight after today, excluded by the queries, so each row read falls into a slot. Today has
    // 86400 / 3600 = 24 slots, seven days have 7.
    const std::int64_t until = today + kDay;
    const auto slots = static_cast<std::size_t>((until - from) / step);
    result.perTime.resize(slots);
    for (std::size_t i = 0; i < slots; ++i)
        result.perTime[i].start = fromCivilSeconds(from + static_cast<std::int64_t>(i) * step);

    // One ordered read of the covering index; everything else is counted here.
    Statement query = m_reader->prepare(
        projectId.empty() ? "SELECT at, operator, region, arrived, no_code FROM takes WHERE at >= ?1 AND at < ?2"
                          : "SELECT at, operator, region, arrived, no_code FROM takes INDEXED BY takes_project "
                            "WHERE project_id = ?3 AND at >= ?1 AND at < ?2");
    query.bind(1, from).bind(2, until);
    // The query over all projects has no ?3 to bind.
    if (!projectId.empty()) query.bind(3, projectId);
    Tally whole;
    std::array<Tally, kOperatorNames.size()> operators;
    std::vector<Tally> regions;  // by the region's row
    while (query.step() == Statement::Step::row) {
        const std::int64_t at = query.integer(0);
        const auto op = static_cast<std::size_t>(std::clamp<std::int64_t>(query.integer(1), 0, 3));
        Tally* operatorTally = &operators[op];
        const auto region = static_cast<std::size_t>(std::clamp<std::int64_t>(query.integer(2), 0, 1 << 20));
        // Grown before the pointer below is taken, as resizing can move the tallies.
        if (region >= regions.size()) regions.resize(region + 1);
        Tally* regionTally = &regions[region];
        const std::optional<int> arrived =
            query.isNull(3) ? std::nullopt : std::optional<int>(static_cast<int>(query.integer(3)));
        const bool noCode = query.integer(4) != 0;
        whole.add(arrived, noCode);
        operatorTally->add(arrived, noCode);
        regionTally->add(arrived, noCode);
        // For today, a take at 14:20 is 51600 s after the start, and 51600 / 3600 gives slot 14.
        TimeBucket& bucket = result.perTime[static_cast<std::size_t>((at - from) / step)];
        ++bucket.taken;
        if (arrived) {
            ++bucket.codes;
            // 95 s give 95 / 30 = 3, the bucket from 90 to 120; 400 s give 13, held at 9, the
            // last.
            const int index = std::clamp(*arrived / kDelayStep, 0, kDelayBuckets - 1);
            ++result.delays[static_cast<std::size_t>(index)].count;
        }
    }
    result.whole = figuresOf(whole);
    // The maps point into operators and regions, which must not grow from here on.
    std::map<std::string, Tally*> byOperator, byRegion;
    for (std::size_t i = 0; i < operators.size(); ++i)
        if (operators[i].taken > 0) byOperator[std::string(kOperatorNames[i])] = &operators[i];
    // Read after the takes, so a region that the writer added in the meantime with one of them is
    // found too.
    Statement names = m_reader->prepare("SELECT id, name FROM regions");
    while (names.step() == Statement::Step::row) {
        const auto id = static_cast<std::size_t>(names.integer(0));
        // The table can name regions beyond the highest row counted, or without a take in this
        // period; they get no row.
        if (id < regions.size() && regions[id].taken > 0) byRegion[names.text(1)] = &regions[id];
    }
    result.byOperator = rowsOf(byOperator);
    result.byRegion = rowsOf(byRegion);
    return result;
}

}  // namespace velquin::history
