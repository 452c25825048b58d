#pragma once
// The platform simulator: one HTTP listener on 127.0.0.1 per service port (services with equal ports
// share one), answering in GBK, plus a control listener for tests and demos.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Faults.h"
#include "State.h"
#include "WireRequest.h"
#include "core/ServiceEndpoints.h"

namespace velquin::sim {

class SegmentService;

struct SimOptions {
    std::filesystem::path seedFile;  // empty: no accounts, no notice
    // The port of each service; services given equal ports share one listener (poll and withdraw do).
    ServicePorts ports;
    // Every listener takes a free port chosen by the system; ports only decide which services share.
    bool freePorts = true;
    int controlPort = 0;  // 0: a free port; -1: no control listener
    // The update host: "/yh.txt", "/ky.zip" and "/ky.zip.sig" from this folder, read at each request,
    // on a listener of its own. Empty: no update host.
    std::filesystem::path updateDir{};
    int updatePort = 0;  // 0: a free port
    // Overrides the seed's SMS delay; negative: an SMS arrives only when delivered.
    std::optional<int> smsDelaySeconds{};
    // Overrides the seed's send-result delay; negative: a send is decided only through decideSend.
    std::optional<int> sendResultDelaySeconds{};
    // Pads the seeded catalogue with made-up projects up to this many (0: as seeded).
    std::size_t catalogueSize = 0;
    // Pads the public docking list with made-up offers up to this many (0: as seeded).
    std::size_t publicDockingSize = 0;
};

class Simulator final {
public:
    explicit Simulator(SimOptions options);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Loads the seed and binds every listener; false (with the reason in error) when the seed cannot
    // be read or a port cannot be bound. Returns once all listeners accept connections.
    bool start(std::string* error = nullptr);
    void stop();  // idempotent; the destructor calls it

    ServicePorts ports() const;  // the ports actually bound
    int controlPort() const;
    int updatePort() const;  // -1 without an update host
    // The client's config fragment: [server] address and the ten *_port keys, [sim] control_port, and
    // with an update host [update] host.
    std::string portsIni() const;

    void setPackageFault(PackageFault fault);

    // The next count requests of method (every one until cleared when count is nullopt) end in fault
    // instead of their answer; a fault comes before a queued reply. method is a protocol method or,
    // on the update host, a file name ("yh.txt", "ky.zip", "ky.zip.sig"). Setting a method's fault
    // again replaces it.
    void setFault(const std::string& method, Fault fault, std::optional<int> count = std::nullopt);
    // Forgets the faults of method (of all methods when empty) and ends every stalled reply.
    void clearFaults(const std::string& method = {});
    int stalledReplies() const;  // replies held by a stall right now

    // The next request of method gets these bytes verbatim instead of its handler's reply. Queued: each
    // call adds one reply. Works for every method of the protocol, with or without a handler.
    void setNextReply(const std::string& method, std::string gbkBytes);
    void clearNextReplies(const std::string& method = {});  // empty: all methods

    std::vector<LoggedRequest> requests() const;
    void clearRequests();
    // Back to the seeded state; also forgets queued replies, faults and the request log.
    void reset();

    // The control port also drives this segment service (nullptr: none); detach it before it stops.
    void attachSegmentService(SegmentService* service);

    // Runs f with the platform state locked (inspect or prepare accounts and the rest).
    void withState(const std::function<void(State&)>& f);

    // Puts an SMS on a held number at once (gbkText empty: one made from the project's template);
    // false when nobody holds the number.
    bool deliverSms(const std::string& phone, const std::string& gbkText = {});

    // Decides the send of held number phone now; false when no text was submitted for it.
    bool decideSend(const std::string& phone, bool succeeded);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace velquin::sim
