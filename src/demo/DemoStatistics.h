#pragma once
// A history of plausible figures for the demonstration and its pictures: a few projects, the usual
// operators and regions, a working day's hours, a month's days, the spread of the time to a code.
#include "core/HistoryStatistics.h"

namespace velquin::demo {

class DemoStatistics final : public history::StatisticsSource {
public:
    DemoStatistics() = default;
    DemoStatistics(const DemoStatistics&) = delete;
    DemoStatistics& operator=(const DemoStatistics&) = delete;
    ~DemoStatistics() override;

    std::vector<history::ProjectChoice> projects() override;
    history::Statistics statistics(history::Period period, const std::string& projectId,
                                   const LocalDateTime& now) override;
    void clear() override;

private:
    bool m_cleared = false;
};

}  // namespace velquin::demo
