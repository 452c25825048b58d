#pragma once
// What both number desks write into the local history, read from what they hold: the project of
// the item chosen, the take time of a number, the clock. Recording costs a desk one queued write.
#include <cstdint>
#include <optional>
#include <string>

#include "core/HistoryEvents.h"
#include "core/PlatformApi.h"

namespace velquin {
class Clock;
}

namespace velquin::desks {

class TakeHistory final {
public:
    explicit TakeHistory(Clock& clock) : m_clock(clock) {}
    // Null: the history is off and nothing is recorded. Not owned; set before the workers start.
    void setRecorder(history::Recorder* recorder) { m_recorder = recorder; }
    bool recording() const { return m_recorder != nullptr; }

    // chosenItem: the item the tab shows now; it names the project when its ID is projectId.
    void taken(history::EventKind kind, const std::string& projectId, const std::string& chosenItem,
               const std::string& number, const api::TakeFilters& filters, const std::string& specified = {}) const;
    // takeTime: the number's take time text, from which the seconds to the arrival count.
    void arrived(history::EventKind kind, const std::string& projectId, const std::string& chosenItem,
                 const std::string& number, const std::string& takeTime, bool succeeded = true) const;
    void released(history::Tab tab, bool blacklist, const std::string& projectId, const std::string& chosenItem,
                  const std::string& number) const;

private:
    history::Event event(history::EventKind kind, const std::string& projectId, const std::string& chosenItem,
                         const std::string& number) const;

    Clock& m_clock;
    history::Recorder* m_recorder = nullptr;
};

}  // namespace velquin::desks
