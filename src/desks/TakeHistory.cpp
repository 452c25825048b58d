#include "desks/TakeHistory.h"

#include "core/Clock.h"
#include "core/ProjectItems.h"
#include "core/ReceiveRules.h"

namespace velquin::desks {

history::Event TakeHistory::event(history::EventKind kind, const std::string& projectId, const std::string& chosenItem,
                                  const std::string& number) const {
    history::Event e;
    e.kind = kind;
    e.when = civilSeconds(m_clock.now());
    e.projectId = projectId;
    if (std::to_string(projectIdOfItem(chosenItem)) == projectId) e.projectName = projectNameOfItem(chosenItem);
    e.number = number;
    return e;
}

void TakeHistory::taken(history::EventKind kind, const std::string& projectId, const std::string& chosenItem,
                        const std::string& number, const api::TakeFilters& filters,
                        const std::string& specified) const {
    if (!m_recorder) return;
    history::Event e = event(kind, projectId, chosenItem, number);
    e.operatorCode = filters.operatorCode;
    e.region = filters.region;
    e.card = filters.card;
    e.specifiedNumber = specified;
    m_recorder->record(std::move(e));
}

void TakeHistory::arrived(history::EventKind kind, const std::string& projectId, const std::string& chosenItem,
                          const std::string& number, const std::string& takeTime, bool succeeded) const {
    if (!m_recorder) return;
    history::Event e = event(kind, projectId, chosenItem, number);
    if (const auto taken = parseTakeTime(takeTime)) e.secondsSinceTake = e.when - civilSeconds(*taken);
    e.succeeded = succeeded;
    m_recorder->record(std::move(e));
}

void TakeHistory::released(history::Tab tab, bool blacklist, const std::string& projectId,
                           const std::string& chosenItem, const std::string& number) const {
    if (!m_recorder) return;
    history::Event e = event(blacklist ? history::EventKind::blacklisted : history::EventKind::released, projectId,
                             chosenItem, number);
    e.tab = tab;
    m_recorder->record(std::move(e));
}

}  // namespace velquin::desks
