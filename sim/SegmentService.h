#pragma once
// The public phone-segment lookup, simulated: HTTPS on 127.0.0.1, one path,
// "/cc/json/mobile_tel_segment.htm?tel=NUMBER", a GBK text that names the number's province in the form
// "province:'广东',". Its certificate comes from a throwaway CA (make-test-ca.sh).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Faults.h"
#include "SeedFile.h"

namespace velquin::sim {

struct SegmentRecord {
    std::string prefix;    // leading digits of the numbers it covers
    std::string province;  // GBK
    std::string carrier;   // GBK: 移动, 联通, 电信
};

struct SegmentOptions {
    std::filesystem::path certFile;  // PEM server certificate (chain) for 127.0.0.1 / localhost
    std::filesystem::path keyFile;   // PEM private key
    int port = 0;                    // 0: a free port
    std::vector<SegmentRecord> records;
};

// The segments of the seed's number pool, so that every pooled number has its province.
std::vector<SegmentRecord> segmentRecordsFromSeed(const SeedFile& seed);

// The reply body for tel: its longest matching record, an empty province for an eleven-digit number
// of no known segment, and an error text without any province for anything else.
std::string segmentReply(const std::vector<SegmentRecord>& records, std::string_view tel);

class SegmentService final {
public:
    explicit SegmentService(SegmentOptions options);
    ~SegmentService();
    SegmentService(const SegmentService&) = delete;
    SegmentService& operator=(const SegmentService&) = delete;

    // False (with the reason) when the certificate or key cannot be loaded or the port not bound.
    // Returns once the listener accepts connections.
    bool start(std::string* error = nullptr);
    void stop();  // idempotent; releases held lookups

    int port() const;          // -1 before start
    std::string host() const;  // "127.0.0.1:PORT", what the client's segment host setting holds
    // The client's config fragment: "[segment]" with host and ca_file (the CA that signed certFile).
    std::string iniFragment(const std::filesystem::path& caFile) const;

    // The tel values asked for, oldest first.
    std::vector<std::string> lookups() const;
    void clearLookups();

    // While held, every lookup waits before it answers (until released or stopped), so that a test
    // can keep one in flight.
    void setHold(bool held);
    int heldLookups() const;  // lookups waiting right now

    // The next count lookups (every one until cleared when nullopt) end in fault, after being listed.
    void setFault(Fault fault, std::optional<int> count = std::nullopt);
    void clearFault();  // also ends every stalled reply
    int stalledReplies() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace velquin::sim
