#pragma once
// What the local history records: every number taken on either tab, every code or send result that
// arrived, every release, reuse and blacklisting. It keeps when and whether, never what: no SMS
// text, no code.
#include <cstdint>
#include <optional>
#include <string>

namespace velquin::history {

enum class EventKind {
    takenReceive = 1,
    takenSend = 2,
    codeArrived = 3,
    sendResult = 4,
    released = 5,
    reused = 6,
    blacklisted = 7,
};

// Which tab a release or blacklisting came from (a take or an arrival says it by its kind).
enum class Tab { receive = 1, send = 2 };

// Texts GBK, as the desks hold them; the store keeps them in UTF-8.
struct Event {
    EventKind kind = EventKind::takenReceive;
    Tab tab = Tab::receive;
    std::int64_t when = 0;  // civilSeconds of the client's clock
    std::string projectId;
    std::string projectName;
    // The filters of the take, as yh_qh sent them: operator "1" 移动, "2" 联通, "3" 电信; region's
    // name; card "1" 虚拟, "2" 实卡; empty: 默认. specifiedNumber: the number asked for, if any.
    std::string operatorCode;
    std::string region;
    std::string card;
    std::string specifiedNumber;
    std::string number;
    std::optional<std::int64_t> secondsSinceTake;  // arrivals
    bool succeeded = true;                         // a send result: "成功"
};

// Where the desks report; thread-safe, and cheap enough for the window thread.
class Recorder {
public:
    virtual ~Recorder() = default;
    virtual void record(Event event) = 0;
};

}  // namespace velquin::history
