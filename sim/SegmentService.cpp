/*
 * Answers phone-segment lookups over HTTPS on the loopback address and lets a test watch, hold and
 * spoil them. A lookup is logged, waits while holding is on, then ends in a pending fault or in a
 * reply built from the longest matching prefix. One mutex and one condition variable tie the
 * worker threads to the test's calls; the fault table is used outside that mutex. start() binds
 * before it spawns the listening thread, and stop() releases waiting lookups before it joins.
 */
#include "SegmentService.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "NumberPool.h"
#include "base/Text.h"

namespace velquin::sim {

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kPath = "/cc/json/mobile_tel_segment.htm";
constexpr const char* kFaultKey = "segment";  // the service's one method, for its fault table

bool isMobileNumber(std::string_view tel) {
    return tel.size() == 11 && tel.front() == '1' &&
           std::all_of(tel.begin(), tel.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<SegmentRecord> segmentRecordsFromSeed(const SeedFile& seed) {
    std::vector<SegmentRecord> records;
    for (const auto& segment : poolSegmentsFromSeed(seed))
        records.push_back({segment.prefix, segment.region, carrierName(segment.carrier)});
    return records;
}

std::string segmentReply(const std::vector<SegmentRecord>& records, std::string_view tel) {
    if (!isMobileNumber(tel)) return gbk("__GetZoneResult_ = {\r\n    error:'号码格式不正确'\r\n}");
    const SegmentRecord* best = nullptr;
    for (const auto& record : records) {
        // With the prefixes 138 and 1380013, the number 13800138000 matches both and the longer
        // one is kept. Of two equally long matches the first stays, because the size comparison is
        // strict.
        if (tel.substr(0, record.prefix.size()) == record.prefix &&
            (!best || record.prefix.size() > best->prefix.size()))
            best = &record;
    }
    const std::string province = best ? best->province : std::string();
    const std::string carrier = best ? best->carrier : std::string();
    // mts holds the first seven digits, 1380013 for 13800138000. Without a match the other names
    // stay in the reply with empty texts, so its shape does not change.
    return "__GetZoneResult_ = {\r\n    mts:'" + std::string(tel.substr(0, 7)) + "',\r\n    province:'" + province +
           "',\r\n    catName:'" + (carrier.empty() ? "" : gbk("中国") + carrier) + "',\r\n    telString:'" +
           std::string(tel) + "',\r\n    carrier:'" + province + carrier + "'\r\n}";
}

struct SegmentService::Impl {
    SegmentOptions options;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = -1;

    mutable std::mutex mutex;  // guards what follows
    std::condition_variable changed;
    std::vector<std::string> lookups;
    bool held = false;
    bool stopping = false;
    int waiting = 0;
    FaultTable faults;

    void answer(const httplib::Request& req, httplib::Response& res) {
        const std::string tel = req.get_param_value("tel");
        {
            std::unique_lock lock(mutex);
            // Logged before the wait and the fault, so a lookup that is held or spoiled is already
            // listed.
            lookups.push_back(tel);
            ++waiting;
            changed.notify_all();
            // The wait gives up the mutex, so setHold(), stop() and lookups() can get in
            // meanwhile. Without a hold the mutex is kept throughout, and heldLookups() does not
            // see the brief rise of waiting. stopping is tested too, or a hold left on would block
            // the join in stop().
            changed.wait(lock, [&] { return !held || stopping; });
            --waiting;
            changed.notify_all();
        }
        // Outside the lock, because a stalled fault reply may take long while other lookups still
        // have to be logged.
        if (const auto fault = faults.take(kFaultKey)) return faults.answer(*fault, req, res);
        res.set_content(segmentReply(options.records, tel), "text/javascript; charset=GBK");
    }
};

SegmentService::SegmentService(SegmentOptions options) : m_impl(std::make_unique<Impl>()) {
    m_impl->options = std::move(options);
}

SegmentService::~SegmentService() {
    stop();
}

bool SegmentService::start(std::string* error) {
    const auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        m_impl->server.reset();
        return false;
    };
    // A joinable thread means the service already runs, so a second start() changes nothing.
    if (m_impl->thread.joinable()) return true;
    m_impl->server =
        std::make_unique<httplib::SSLServer>(m_impl->options.certFile.c_str(), m_impl->options.keyFile.c_str());
    auto& server = *m_impl->server;
    if (!server.is_valid()) return fail("cannot load the certificate " + m_impl->options.certFile.string());
    // An idle keep-alive connection holds stop() for this long; clients simply reconnect.
    server.set_keep_alive_timeout(1);
    server.set_tcp_nodelay(true);
    // A held lookup occupies its worker, so at most four can be held at once.
    server.new_task_queue = [] { return new httplib::ThreadPool(4); };
    server.Get(kPath, [this](const httplib::Request& req, httplib::Response& res) { m_impl->answer(req, res); });

    const int wanted = m_impl->options.port;
    const int bound = wanted == 0 ? server.bind_to_any_port(kHost) : (server.bind_to_port(kHost, wanted) ? wanted : -1);
    if (bound < 0) return fail("cannot listen on " + std::string(kHost) + ":" + std::to_string(wanted));
    {
        std::lock_guard lock(m_impl->mutex);
        // Left set by an earlier stop(); if it stayed so, setHold() would hold nothing after a
        // restart.
        m_impl->stopping = false;
    }
    m_impl->faults.reopen();
    m_impl->port = bound;
    // The thread refers to the server object, so the server may be destroyed only after the join;
    // stop() keeps that order.
    m_impl->thread = std::thread([&server] {
        blockBrokenPipeSignal();
        server.listen_after_bind();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.is_running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            stop();
            return fail("the segment listener did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void SegmentService::stop() {
    if (!m_impl->thread.joinable()) return;
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopping = true;
        m_impl->changed.notify_all();
    }
    // Held lookups and stalled replies both occupy workers that must finish before the listening
    // thread can end, so both are released ahead of the join.
    m_impl->faults.shutDown();
    m_impl->server->stop();
    m_impl->thread.join();
    m_impl->server.reset();
    m_impl->port = -1;
}

int SegmentService::port() const {
    return m_impl->port;
}

std::string SegmentService::host() const {
    // The port is known only after start(); before that the text ends in -1.
    return std::string(kHost) + ":" + std::to_string(m_impl->port);
}

std::string SegmentService::iniFragment(const std::filesystem::path& caFile) const {
    return "[segment]\nhost=" + host() + "\nca_file=" + caFile.string() + "\n";
}

std::vector<std::string> SegmentService::lookups() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->lookups;
}

void SegmentService::clearLookups() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->lookups.clear();
}

void SegmentService::setHold(bool held) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->held = held;
    m_impl->changed.notify_all();
}

int SegmentService::heldLookups() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->waiting;
}

void SegmentService::setFault(Fault fault, std::optional<int> count) {
    m_impl->faults.set(kFaultKey, fault, count);
}

void SegmentService::clearFault() {
    m_impl->faults.clear();
}

int SegmentService::stalledReplies() const {
    return m_impl->faults.stalledReplies();
}

}  // namespace velquin::sim
