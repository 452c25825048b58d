#pragma once
// Whether the platform server is answering: every exchange of the platform client reports whether it
// got a reply, and one watcher (the status bar) hears when the server stops answering and when it
// answers again, with the time of its last reply. Thread-safe: workers report from their threads.
#include <functional>
#include <mutex>
#include <optional>

#include "core/TakeTime.h"

namespace velquin {

class Clock;

struct ContactState {
    bool failing = false;                    // the last exchange got no reply
    std::optional<LocalDateTime> lastReply;  // on the watcher's clock; none before the first watched reply
};

class ServerContact final {
public:
    using Watcher = std::function<void(const ContactState&)>;

    ServerContact() = default;
    ServerContact(const ServerContact&) = delete;
    ServerContact& operator=(const ServerContact&) = delete;

    // answered: a reply came back, whatever it said; false: the exchange itself failed.
    void record(bool answered);
    ContactState state() const;

    // watcher hears every change between failing and answering, on the reporting thread (so it only
    // posts), never after unwatch has returned. Replies are timed on clock from now on.
    void watch(Clock& clock, Watcher watcher);
    void unwatch();

private:
    mutable std::mutex m_mutex;
    ContactState m_state;
    Clock* m_clock = nullptr;
    Watcher m_watcher;
};

}  // namespace velquin
