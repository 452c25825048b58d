/*
 * Runs the platform server on the loopback address: one HTTP listener per distinct configured
 * port, plus an optional control listener and an optional update host. start() builds the state
 * and keeps a copy for reset(), launch() binds and starts the threads, and shutDown() ends them. A
 * valid request is met by a pending fault, a queued reply or the method's handler, in that order.
 * Handlers, control routes and the public interface work on one state under one mutex, and a
 * stalled reply waits without holding it.
 */
#include "Simulator.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "ControlFormat.h"
#include "Methods.h"
#include "SegmentService.h"
#include "Services.h"
#include "base/Text.h"

namespace velquin::sim {

namespace {

constexpr const char* kReplyType = "text/plain; charset=GBK";
constexpr const char* kHost = "127.0.0.1";
// Each open keep-alive connection holds one worker; the client keeps at most a handful per port.
constexpr std::size_t kWorkersPerListener = 8;
// stop() waits for idle keep-alive connections to time out, so keep that wait short; a client just
// opens a new connection (cheap on 127.0.0.1).
constexpr time_t kKeepAliveSeconds = 1;

// One port and the services it answers. The request handler and the thread keep its address, so it
// lives behind a unique_ptr and is destroyed only after the thread is joined.
struct Listener {
    // Not empty once launch() has grouped the services. All entries have the same configured port,
    // so front() can stand for the group.
    std::vector<Service> services;
    int port = 0;
    httplib::Server server;
    std::thread thread;

    bool serves(Service service) const {
        for (const Service s : services) {
            if (s == service) return true;
        }
        return false;
    }
};

// Binds port (0: any free port); the bound port, or -1.
int bindServer(httplib::Server& server, int port, bool anyPort) {
    server.new_task_queue = [] { return new httplib::ThreadPool(kWorkersPerListener); };
    server.set_keep_alive_timeout(kKeepAliveSeconds);
    // Headers and body leave in two writes; without this each reply on a kept-alive connection waits
    // about 40 ms for the client's delayed acknowledgement.
    server.set_tcp_nodelay(true);
    // anyPort overrides a configured number, and 0 asks for the same by itself. The system then
    // picks the port, so callers must go by the result and not by the number they wanted.
    if (anyPort || port == 0) return server.bind_to_any_port(kHost);
    return server.bind_to_port(kHost, port) ? port : -1;
}

// The update host's files by path, with their content types.
const std::map<std::string, const char*, std::less<>>& updateFiles() {
    // Built on first use and only read afterwards, so worker threads share it without a lock.
    static const std::map<std::string, const char*, std::less<>> files{
        {"/yh.txt", kReplyType}, {"/ky.zip", "application/zip"}, {"/ky.zip.sig", "text/plain"}};
    return files;
}

bool isUpdateFile(std::string_view name) {
    // Fault names have no leading slash: "ky.zip" stands for the path "/ky.zip". serveUpdateFile()
    // strips the slash in the same way before it asks the fault table.
    return updateFiles().contains("/" + std::string(name));
}

// stop() only takes effect on a server that is already listening, so wait for that before going on.
bool waitUntilListening(const httplib::Server& server) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.is_running()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

// Handlers and threads keep its address, so the listeners must be stopped before it is destroyed;
// the destructor of Simulator does that.
struct Simulator::Impl {
    SimOptions options;
    // Constant after construction, so finding a handler needs no lock. Running one does, because
    // it works on state.
    const MethodTable methods = builtinMethods();

    mutable std::mutex mutex;  // guards everything below except the listeners
    State state;
    State seeded;  // what reset() goes back to
    struct QueuedReply {
        std::string bytes;
        bool chunked = false;  // sent in chunks, its length unannounced
    };
    // By method, used from the front. A queue emptied by its last reply stays in the map and
    // counts as nothing queued.
    std::map<std::string, std::deque<QueuedReply>, std::less<>> nextReplies;
    std::vector<LoggedRequest> log;
    FaultTable faults;  // has its own lock: a fault is answered outside the one above
    // The ports really bound, which differ from options.ports when the system picked them.
    ServicePorts bound;
    int controlPort = -1;

    int updatePort = -1;
    PackageFault packageFault = PackageFault::none;
    bool stopping = false;                  // releases stalled package transfers
    std::condition_variable updateChanged;  // packageFault or stopping changed

    std::vector<std::unique_ptr<Listener>> listeners;
    std::unique_ptr<httplib::Server> control;
    std::thread controlThread;
    std::unique_ptr<httplib::Server> update;
    std::thread updateThread;
    // Used without the mutex by start(), stop(), launch() and shutDown(), so these calls must not
    // overlap.
    bool running = false;
    // Not owned. Atomic because the control routes read it without taking the mutex.
    std::atomic<SegmentService*> segment{nullptr};  // its lookups are driven over this control port too

    void answer(const Listener& listener, const httplib::Request& req, httplib::Response& res);
    // The operations shared by the C++ interface and the control listener; each takes the lock.
    void pushReply(const std::string& method, std::string bytes, bool chunked = false);
    void clearReplies(const std::string& method);
    void clearLog();
    void reset();
    void setUpControl();
    void serveUpdateFile(const httplib::Request& req, httplib::Response& res);
    bool launch(std::string* error);
    void shutDown();
};

// Chooses the answer under the lock and writes it after the lock is released. Whatever the
// response needs is therefore moved into locals first.
void Simulator::Impl::answer(const Listener& listener, const httplib::Request& req, httplib::Response& res) {
    WireRequest wire = parseTarget(req.target);
    std::string body;
    bool chunked = false;
    int status = 200;
    std::optional<Fault> fault;
    {
        std::lock_guard lock(mutex);
        // Logged before any check, so refused requests show up too. The method and parameters are
        // copied here because the handler call below moves them away.
        log.push_back({listener.port, wire.method, req.target, wire.params});
        const auto service = serviceOfMethod(wire.method);
        const auto queued = nextReplies.find(wire.method);
        // The order of these tests matters. A request with the wrong verb or on the wrong port
        // uses up neither a fault nor a queued reply, and a pending fault leaves the queued reply
        // for a later request.
        if (req.method != "GET") {
            status = 405;
        } else if (!service || !listener.serves(*service)) {
            status = 404;
        } else if ((fault = faults.take(wire.method))) {
            // answered below, outside the lock: a stall must not hold the state
        } else if (queued != nextReplies.end() && !queued->second.empty()) {
            // Queued replies come before the handler, so they also work for a method that has
            // none, and the state stays untouched.
            body = std::move(queued->second.front().bytes);
            chunked = queued->second.front().chunked;
            queued->second.pop_front();
        } else if (const Handler* handler = methods.find(wire.method)) {
            // Runs with the mutex held, so a request sees and changes the state as a whole. A
            // handler must not call back into a locking method of the simulator, since the mutex
            // is not recursive.
            body = (*handler)(Call{listener.port, std::move(wire.method), std::move(wire.params)}, state);
        } else {
            // The protocol knows the method, but there is neither a queued reply nor a handler for
            // it.
            status = 501;
        }
    }
    if (fault) return faults.answer(*fault, req, res);
    if (chunked) {
        // httplib calls the provider after this function has returned, so the bytes need an owner
        // inside the lambda. It is a shared_ptr because a std::function must be copyable.
        auto bytes = std::make_shared<std::string>(std::move(body));
        res.set_chunked_content_provider(kReplyType, [bytes](std::size_t offset, httplib::DataSink& sink) {
            // Sends at most 64 KiB per call: 150000 bytes leave as 65536, 65536 and 18928. The
            // call that reaches the end also reports done; an empty reply writes nothing and is
            // done at once.
            const std::size_t n = std::min<std::size_t>(64 * 1024, bytes->size() - offset);
            if (n > 0) sink.write(bytes->data() + offset, n);
            if (offset + n == bytes->size()) sink.done();
            return true;
        });
        return;
    }
    res.status = status;
    // Moved, not copied: a large injected reply is held once.
    res.body = std::move(body);
    res.set_header("Content-Type", kReplyType);
}

void Simulator::Impl::pushReply(const std::string& method, std::string bytes, bool chunked) {
    std::lock_guard lock(mutex);
    // Repeated calls line up behind each other, one reply for each later request of the method.
    nextReplies[method].push_back({std::move(bytes), chunked});
}

void Simulator::Impl::clearReplies(const std::string& method) {
    std::lock_guard lock(mutex);
    // An empty name stands for all methods.
    if (method.empty()) {
        nextReplies.clear();
    } else {
        nextReplies.erase(method);
    }
}

void Simulator::Impl::clearLog() {
    std::lock_guard lock(mutex);
    log.clear();
}

void Simulator::Impl::reset() {
    std::lock_guard lock(mutex);
    // Goes back to the state start() prepared, grown catalogue included. Listeners and ports stay
    // as they are.
    state = seeded;
    nextReplies.clear();
    log.clear();
    packageFault = PackageFault::none;
    // A stalled package transfer sleeps until packageFault changes, so it has to be woken to
    // notice.
    updateChanged.notify_all();
    // Takes the fault table's own lock inside this mutex, as answer() does; keep that order, or
    // the two locks could deadlock.
    faults.clear();
}

void Simulator::Impl::serveUpdateFile(const httplib::Request& req, httplib::Response& res) {
    // "/ky.zip" becomes "ky.zip", the form used in the log and as fault name. The condition keeps
    // substr() within range for an empty target.
    const std::string name = req.target.substr(req.target.empty() ? 0 : 1);
    PackageFault fault = PackageFault::none;
    {
        std::lock_guard lock(mutex);
        log.push_back({updatePort, name, req.target, {}});
        // This copy decides how the whole transfer is sent. A change made later can end a stall
        // but does not turn the transfer into a complete one.
        fault = packageFault;
    }
    // Holds for the early returns below, an unknown path or a file that cannot be opened, until
    // the file has been read.
    res.status = 404;
    // The target must equal a key of the map, query included. The file name joined to updateDir
    // below is taken from the map, not from the request.
    const auto file = updateFiles().find(req.target);
    if (req.method != "GET") {
        res.status = 405;
        return;
    }
    // Comes before the file is looked for, so a fault also works when updateDir lacks the file.
    if (const auto methodFault = faults.take(name)) return faults.answer(*methodFault, req, res);
    if (file == updateFiles().end()) return;
    // Read anew for each request, so a file replaced in updateDir counts from the next download.
    std::ifstream in(options.updateDir / file->first.substr(1), std::ios::binary);
    if (!in) return;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    auto body = std::make_shared<const std::string>(bytes.str());
    res.status = 200;
    // packageFault concerns the archive alone; the version text and the signature are sent whole.
    if (file->first != "/ky.zip" || fault == PackageFault::none) return res.set_content(*body, file->second);

    // Announces the full size but delivers only the first half: of 1001 bytes the client gets 500
    // and then loses the connection. The lambda shares ownership of the body because it runs after
    // this function has returned.
    res.set_content_provider(body->size(), file->second,
                             [this, body, fault](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 const std::size_t half = body->size() / 2;
                                 if (offset < half)
                                     return sink.write(body->data() + offset, std::min(length, half - offset));
                                 // Both faults stop at the same byte. A truncated transfer ends
                                 // there at once, while a stalled one first sleeps until the fault
                                 // is changed or the simulator stops, and is then cut off as well.
                                 if (fault == PackageFault::stall) {
                                     std::unique_lock lock(mutex);
                                     updateChanged.wait(
                                         lock, [this] { return stopping || packageFault != PackageFault::stall; });
                                 }
                                 return false;  // closes the connection before the announced length
                             });
}

void Simulator::Impl::setUpControl() {
    control = std::make_unique<httplib::Server>();
    auto& server = *control;
    // The routes copy this lambda, since they run long after setUpControl() has returned.
    const auto plain = [](httplib::Response& res, int status, const std::string& text) {
        res.status = status;
        res.set_content(text, "text/plain");
    };
    server.Get("/control/health",
               [plain](const httplib::Request&, httplib::Response& res) { plain(res, 200, "ok\n"); });
    // count: the same body for that many requests in a row (default 1), so that a hostile reply can
    // meet a worker on every pass. chunked=1: sent in chunks, without an announced length.
    server.Post("/control/next-reply", [this, plain](const httplib::Request& req, httplib::Response& res) {
        const std::string method = req.get_param_value("method");
        if (!serviceOfMethod(method)) return plain(res, 400, "unknown method\n");
        int count = 1;
        if (req.has_param("count")) {
            const std::string text = req.get_param_value("count");
            // Accepting only one to three digits keeps std::stoi from throwing and the count at
            // 999 or less. A count of 0 queues nothing and is still answered with ok.
            if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
                return plain(res, 400, "count must be a number below 1000\n");
            count = std::stoi(text);
        }
        const bool chunked = req.get_param_value("chunked") == "1";
        // Each push takes the lock for itself, so a request may already use the first replies
        // while the rest are being queued.
        for (int i = 0; i < count; ++i) pushReply(method, req.body, chunked);
        plain(res, 200, "ok\n");
    });
    server.Delete("/control/next-reply", [this, plain](const httplib::Request& req, httplib::Response& res) {
        // Without a method parameter the name is empty, which clears the replies of all methods.
        clearReplies(req.get_param_value("method"));
        plain(res, 200, "ok\n");
    });
    server.Get("/control/requests", [this, plain](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex);
        plain(res, 200, formatRequestLog(log));
    });
    server.Delete("/control/requests", [this, plain](const httplib::Request&, httplib::Response& res) {
        clearLog();
        plain(res, 200, "ok\n");
    });
    server.Post("/control/reset", [this, plain](const httplib::Request&, httplib::Response& res) {
        reset();
        plain(res, 200, "ok\n");
    });
    // The text comes as GBK bytes in the body, or as UTF-8 in a "text" parameter of the query or of a
    // form body (curl --data-urlencode), which is handier from a shell.
    server.Post("/control/deliver", [this, plain](const httplib::Request& req, httplib::Response& res) {
        // httplib puts the decoded fields of a form body among the parameters, so the SMS text is
        // found there and not in the raw body.
        const bool form = req.get_header_value("Content-Type") == "application/x-www-form-urlencoded";
        const std::string sms = form || req.body.empty() ? text::utf8ToGbk(req.get_param_value("text")) : req.body;
        std::lock_guard lock(mutex);
        if (!deliverSmsNow(state, req.get_param_value("phone"), sms)) return plain(res, 404, "number not taken\n");
        plain(res, 200, "ok\n");
    });
    // outcome: "success" or "failure".
    server.Post("/control/send-result", [this, plain](const httplib::Request& req, httplib::Response& res) {
        const std::string outcome = req.get_param_value("outcome");
        if (outcome != "success" && outcome != "failure")
            return plain(res, 400, "outcome must be success or failure\n");
        std::lock_guard lock(mutex);
        if (!decideSendNow(state, req.get_param_value("phone"), outcome == "success"))
            return plain(res, 404, "no text submitted for the number\n");
        plain(res, 200, "ok\n");
    });
    // mode: a fault name (faultName); count: how many requests, absent for every one until cleared.
    server.Post("/control/fault", [this, plain](const httplib::Request& req, httplib::Response& res) {
        const std::string method = req.get_param_value("method");
        // Besides protocol methods, the three files of the update host can be given a fault.
        if (!serviceOfMethod(method) && !isUpdateFile(method)) return plain(res, 400, "unknown method\n");
        const auto fault = faultFromName(req.get_param_value("mode"));
        if (!fault) return plain(res, 400, "unknown mode\n");
        std::optional<int> count;
        if (req.has_param("count")) {
            const std::string text = req.get_param_value("count");
            // At most six digits, so std::stoi cannot overflow: the largest count is 999999.
            if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
                return plain(res, 400, "count must be a number\n");
            count = std::stoi(text);
        }
        faults.set(method, *fault, count);
        plain(res, 200, "ok\n");
    });
    server.Delete("/control/fault", [this, plain](const httplib::Request& req, httplib::Response& res) {
        faults.clear(req.get_param_value("method"));
        plain(res, 200, "ok\n");
    });
    // What a test reads of the state from outside, and the few ways it prepares it.
    server.Get("/control/state", [this, plain](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex);
        // Filled and formatted under one lock, so all parts show the same moment. Projects,
        // applications and received texts appear as counts only.
        StateView view;
        for (const auto& a : state.accounts)
            view.accounts.push_back({a.id, a.name, a.password, a.balanceCents, a.withdrawableCents, a.securityQuestion,
                                     a.securityAnswer, a.contactQq, a.realName, a.alipay});
        for (const auto& n : state.numbers.numbers) view.numbers.push_back({n.phone, n.carrier, n.region, n.card});
        for (const auto& [phone, h] : state.numbers.held) view.held[phone] = {h.accountId, h.projectId, h.charged};
        view.favourites = state.catalogue.favourites;
        for (const auto& w : state.money.withdrawals) view.withdrawals.push_back({w.accountId, w.cents, w.status});
        view.projects = state.catalogue.projects.size();
        view.applications = state.catalogue.applications.size();
        view.receivedSms = state.numbers.received.size();
        plain(res, 200, formatStateView(view));
    });
    server.Get("/control/stalled", [this, plain](const httplib::Request&, httplib::Response& res) {
        plain(res, 200, std::to_string(faults.stalledReplies()) + "\n");
    });
    // name, password: a plain user account with nothing on it; answers its ID.
    server.Post("/control/account", [this, plain](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        // The check and the insertion share one lock, so two requests with the same name cannot
        // both create an account.
        if (req.get_param_value("name").empty() || state.findAccount(req.get_param_value("name")))
            return plain(res, 409, "no name, or the name is taken\n");
        Account account;
        account.name = req.get_param_value("name");
        account.password = req.get_param_value("password");
        plain(res, 200, std::to_string(state.addAccount(account).id) + "\n");
    });
    // phone, account (name), project; used=1 also counts it as taken before (the loop filter).
    server.Post("/control/hold", [this, plain](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        const std::string phone = req.get_param_value("phone");
        // Points into state, so the lock must be kept until the ID has been used below.
        const Account* account = state.findAccount(req.get_param_value("account"));
        const int project = static_cast<int>(text::toInt(req.get_param_value("project")));
        if (!account || !state.numbers.find(phone) || state.numbers.held.count(phone))
            return plain(res, 409, "no such account or number, or the number is held\n");
        state.numbers.held[phone] =
            Holding{account->id, project, std::chrono::steady_clock::now(), std::nullopt, false, std::nullopt};
        // Kept apart from the hold itself, so a test can prepare a held number with or without a
        // trace of an earlier take.
        if (req.get_param_value("used") == "1") state.numbers.used.insert({account->id, project, phone});
        plain(res, 200, "ok\n");
    });
    // An SMS charged to account (ID) under project: phone, cents, seconds_ago; the body is its GBK text.
    server.Post("/control/received", [this, plain](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        // Dates the record back: 3600 places it one hour before now, so lists ordered or limited
        // by time can be tested without waiting.
        const auto seconds = std::chrono::seconds(text::toInt(req.get_param_value("seconds_ago")));
        state.numbers.received.push_back(
            {static_cast<int>(text::toInt(req.get_param_value("account"))),
             static_cast<int>(text::toInt(req.get_param_value("project"))), req.get_param_value("phone"), req.body,
             text::toInt(req.get_param_value("cents")), std::chrono::system_clock::now() - seconds});
        plain(res, 200, "ok\n");
    });
    // The segment service of the program (--segment-cert-dir): its log, holding and faults.
    const auto segmentOr404 = [this, plain](httplib::Response& res) {
        // Read anew for each request, so a service may be attached or detached while the control
        // listener runs. With none attached, the 404 is written here and the caller only has to
        // skip its work on null.
        SegmentService* s = segment.load();
        if (!s) plain(res, 404, "no segment service\n");
        return s;
    };
    server.Get("/control/segment/lookups", [segmentOr404, plain](const httplib::Request&, httplib::Response& res) {
        if (SegmentService* s = segmentOr404(res)) {
            std::string out;
            // tel is whatever the client sent, so it goes through escapeLogField() before it
            // becomes a line of the answer.
            for (const auto& tel : s->lookups()) out += escapeLogField(tel) + "\n";
            plain(res, 200, out);
        }
    });
    server.Delete("/control/segment/lookups", [segmentOr404, plain](const httplib::Request&, httplib::Response& res) {
        if (SegmentService* s = segmentOr404(res)) {
            s->clearLookups();
            plain(res, 200, "ok\n");
        }
    });
    server.Post("/control/segment/hold", [segmentOr404, plain](const httplib::Request& req, httplib::Response& res) {
        if (SegmentService* s = segmentOr404(res)) {
            // Any value but 1, or a missing one, releases the held lookups.
            s->setHold(req.get_param_value("on") == "1");
            plain(res, 200, "ok\n");
        }
    });
    server.Get("/control/segment/held", [segmentOr404, plain](const httplib::Request&, httplib::Response& res) {
        if (SegmentService* s = segmentOr404(res)) plain(res, 200, std::to_string(s->heldLookups()) + "\n");
    });
    server.Post("/control/segment/fault", [segmentOr404, plain](const httplib::Request& req, httplib::Response& res) {
        const auto fault = faultFromName(req.get_param_value("mode"));
        if (!fault) return plain(res, 400, "unknown mode\n");
        if (SegmentService* s = segmentOr404(res)) {
            std::optional<int> count;
            if (req.has_param("count")) count = static_cast<int>(text::toInt(req.get_param_value("count")));
            s->setFault(*fault, count);
            plain(res, 200, "ok\n");
        }
    });
    server.Delete("/control/segment/fault", [segmentOr404, plain](const httplib::Request&, httplib::Response& res) {
        if (SegmentService* s = segmentOr404(res)) {
            s->clearFault();
            plain(res, 200, "ok\n");
        }
    });
    // mode: none, truncate or stall (how /ky.zip is sent).
    server.Post("/control/package-fault", [this, plain](const httplib::Request& req, httplib::Response& res) {
        const std::string mode = req.get_param_value("mode");
        // "none" is a valid mode that ends the fault, while nullopt marks an unknown word; the
        // optional keeps the two apart.
        const auto fault = mode == "none"       ? std::optional(PackageFault::none)
                           : mode == "truncate" ? std::optional(PackageFault::truncate)
                           : mode == "stall"    ? std::optional(PackageFault::stall)
                                                : std::nullopt;
        if (!fault) return plain(res, 400, "mode must be none, truncate or stall\n");
        {
            std::lock_guard lock(mutex);
            packageFault = *fault;
        }
        // The value was changed under the mutex, so a transfer about to stall either sees it
        // before sleeping or is woken here.
        updateChanged.notify_all();
        plain(res, 200, "ok\n");
    });
    server.Get("/control/ports", [this, plain](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex);
        plain(res, 200, formatPortsIni(bound, controlPort, updatePort));
    });
}

// Groups the services, binds, publishes the ports and starts the threads, in this order. A failure
// is noted and reported only at the end, after shutDown() has cleaned up what was already bound.
bool Simulator::Impl::launch(std::string* error) {
    const auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        return false;
    };

    for (const Service service : kAllServices) {
        const int wanted = portOf(options.ports, service);
        Listener* shared = nullptr;
        for (auto& listener : listeners) {
            // Services configured with the same number share a listener: nine on 9000 and one on
            // 9001 make two listeners. The comparison uses the configured numbers, so services
            // that all have 0 share a single free port.
            if (portOf(options.ports, listener->services.front()) == wanted) shared = listener.get();
        }
        if (!shared) {
            listeners.push_back(std::make_unique<Listener>());
            shared = listeners.back().get();
        }
        shared->services.push_back(service);
    }

    std::string failure;
    ServicePorts actual;
    for (auto& listener : listeners) {
        const int wanted = portOf(options.ports, listener->services.front());
        listener->port = bindServer(listener->server, wanted, options.freePorts);
        if (listener->port < 0) {
            failure = "cannot listen on " + std::string(kHost) + ":" + std::to_string(wanted);
            // Listeners after this one keep port 0 and this one has -1, which is how the thread
            // loop below tells them from the bound ones.
            break;
        }
        Listener* self = listener.get();
        // Answering before httplib's routing means no routes are registered here; answer() itself
        // decides on verb and path.
        listener->server.set_pre_routing_handler([this, self](const httplib::Request& req, httplib::Response& res) {
            answer(*self, req, res);
            return httplib::Server::HandlerResponse::Handled;
        });
        // Each service of the group reports the port really bound, not the configured one.
        for (const Service service : listener->services) setPort(actual, service, listener->port);
    }
    int actualControl = -1;
    // A negative control port turns this listener off, while 0 takes a free port.
    if (failure.empty() && options.controlPort >= 0) {
        setUpControl();
        // freePorts does not apply to the control and update listeners. They keep their configured
        // number unless it is 0.
        actualControl = bindServer(*control, options.controlPort, false);
        if (actualControl < 0) failure = "cannot listen on control port " + std::to_string(options.controlPort);
    }
    int actualUpdate = -1;
    // An empty directory means no update host; its port is then reported as -1.
    if (failure.empty() && !options.updateDir.empty()) {
        update = std::make_unique<httplib::Server>();
        update->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            serveUpdateFile(req, res);
            return httplib::Server::HandlerResponse::Handled;
        });
        actualUpdate = bindServer(*update, options.updatePort, false);
        if (actualUpdate < 0) failure = "cannot listen on update port " + std::to_string(options.updatePort);
    }
    {
        // Published before any thread starts, so the first request, whether for /control/ports or
        // one that logs its port, already finds the final numbers.
        std::lock_guard lock(mutex);
        bound = actual;
        controlPort = actualControl;
        updatePort = actualUpdate;
        stopping = false;
    }
    // Counterpart of the shutDown() call made on stopping, needed because the simulator can be
    // started again.
    faults.reopen();

    // Even after a failure, listeners already bound are run and stopped so that their sockets close.
    for (auto& listener : listeners) {
        if (listener->port > 0) {
            listener->thread = std::thread([&server = listener->server] {
                blockBrokenPipeSignal();
                server.listen_after_bind();
            });
        }
    }
    if (actualControl > 0) controlThread = std::thread([&server = *control] { server.listen_after_bind(); });
    if (actualUpdate > 0) {
        updateThread = std::thread([&server = *update] {
            blockBrokenPipeSignal();
            server.listen_after_bind();
        });
    }
    for (auto& listener : listeners) {
        if (listener->thread.joinable() && !waitUntilListening(listener->server)) failure = "a listener did not start";
    }
    if (controlThread.joinable() && !waitUntilListening(*control)) failure = "the control listener did not start";
    if (updateThread.joinable() && !waitUntilListening(*update)) failure = "the update listener did not start";

    // From here on stop() has work to do. On a failure shutDown() sets it back at once, so start()
    // can be tried again.
    running = true;
    if (!failure.empty()) {
        shutDown();
        return fail(failure);
    }
    return true;
}

// Also called by launch() after a failure, when only some of the threads exist. The joinable()
// tests pick out those that were started.
void Simulator::Impl::shutDown() {
    {
        std::lock_guard lock(mutex);
        // Set and announced before the update host is stopped. A stalled package transfer occupies
        // a worker there, and the join below would otherwise wait for it without end.
        stopping = true;
        updateChanged.notify_all();
    }
    faults.shutDown();  // a stalled reply holds a worker that stop() waits for
    if (updateThread.joinable()) {
        update->stop();
        updateThread.join();
    }
    for (auto& listener : listeners) {
        if (listener->thread.joinable()) {
            listener->server.stop();
            listener->thread.join();
        }
    }
    if (controlThread.joinable()) {
        control->stop();
        controlThread.join();
    }
    // Only now are all threads joined, and they refer to these servers. An empty list also lets a
    // later launch() group the services from scratch.
    listeners.clear();
    control.reset();
    update.reset();
    // The published port numbers are left alone, so ports() still gives the last ones after a
    // stop.
    running = false;
}

Simulator::Simulator(SimOptions options) : m_impl(std::make_unique<Impl>()) {
    m_impl->options = std::move(options);
}

Simulator::~Simulator() {
    stop();
}

bool Simulator::start(std::string* error) {
    if (m_impl->running) return true;
    // Built aside and put in place only when complete, so an unreadable seed file leaves the
    // previous state untouched. Without a seed file it starts from the defaults of State.
    State state;
    if (!m_impl->options.seedFile.empty()) {
        const auto seed = SeedFile::load(m_impl->options.seedFile);
        if (!seed) {
            if (error) *error = "cannot read the seed file " + m_impl->options.seedFile.string();
            return false;
        }
        state = State::fromSeed(*seed);
    }
    // An absent option keeps the delay already in the state, a negative one removes it, and 2
    // becomes 2000 ms. The LL factor makes the product 64 bits wide, so a large number of seconds
    // does not overflow an int.
    if (const auto delay = m_impl->options.smsDelaySeconds) {
        state.numbers.smsDelay = *delay < 0 ? std::nullopt : std::optional(std::chrono::milliseconds(*delay * 1000LL));
    }
    if (const auto delay = m_impl->options.sendResultDelaySeconds) {
        state.numbers.sendResultDelay =
            *delay < 0 ? std::nullopt : std::optional(std::chrono::milliseconds(*delay * 1000LL));
    }
    // Done before the copy for reset() is taken, so a reset keeps the grown size.
    growCatalogue(state.catalogue, m_impl->options.catalogueSize);
    growPublicDocking(state, m_impl->options.publicDockingSize);
    {
        std::lock_guard lock(m_impl->mutex);
        // The copy has to come first, because the next line moves the state away.
        m_impl->seeded = state;
        m_impl->state = std::move(state);
    }
    // Called after the lock is released, since launch() takes the same mutex itself.
    return m_impl->launch(error);
}

void Simulator::stop() {
    // Does nothing when not running, so it may be called repeatedly and again by the destructor.
    if (m_impl->running) m_impl->shutDown();
}

ServicePorts Simulator::ports() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->bound;
}

int Simulator::controlPort() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->controlPort;
}

int Simulator::updatePort() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->updatePort;
}

std::string Simulator::portsIni() const {
    std::lock_guard lock(m_impl->mutex);
    return formatPortsIni(m_impl->bound, m_impl->controlPort, m_impl->updatePort);
}

void Simulator::setPackageFault(PackageFault fault) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->packageFault = fault;
    m_impl->updateChanged.notify_all();
}

void Simulator::setFault(const std::string& method, Fault fault, std::optional<int> count) {
    // The fault table has its own lock, so the mutex is not needed. Unlike the control route, this
    // does not check the name.
    m_impl->faults.set(method, fault, count);
}

void Simulator::clearFaults(const std::string& method) {
    m_impl->faults.clear(method);
}

int Simulator::stalledReplies() const {
    return m_impl->faults.stalledReplies();
}

void Simulator::setNextReply(const std::string& method, std::string gbkBytes) {
    // Goes behind replies already queued instead of replacing them, and is sent unchunked, with
    // its length announced.
    m_impl->pushReply(method, std::move(gbkBytes));
}

void Simulator::clearNextReplies(const std::string& method) {
    m_impl->clearReplies(method);
}

std::vector<LoggedRequest> Simulator::requests() const {
    std::lock_guard lock(m_impl->mutex);
    // A copy made under the lock, so requests that arrive later do not change what the caller
    // holds.
    return m_impl->log;
}

void Simulator::clearRequests() {
    m_impl->clearLog();
}

void Simulator::reset() {
    m_impl->reset();
}

void Simulator::attachSegmentService(SegmentService* service) {
    // Null detaches the service. The caller keeps ownership and must keep the service alive while
    // control requests can still reach it.
    m_impl->segment.store(service);
}

void Simulator::withState(const std::function<void(State&)>& f) {
    std::lock_guard lock(m_impl->mutex);
    // f runs with the mutex held, so requests wait until it returns. It must not call a locking
    // method of this class, which would deadlock, nor keep the reference after it returns.
    f(m_impl->state);
}

bool Simulator::deliverSms(const std::string& phone, const std::string& gbkText) {
    std::lock_guard lock(m_impl->mutex);
    // Does the same as /control/deliver but never recodes: the text must already be GBK. The
    // result is false when the number is not taken.
    return deliverSmsNow(m_impl->state, phone, gbkText);
}

bool Simulator::decideSend(const std::string& phone, bool succeeded) {
    std::lock_guard lock(m_impl->mutex);
    // Shares its decision with /control/send-result, and is false when no text was submitted for
    // the number.
    return decideSendNow(m_impl->state, phone, succeeded);
}

}  // namespace velquin::sim
