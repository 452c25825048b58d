#pragma once
// The pages of the product in their slots, and the windows the shell asks for: the one place where
// the shell meets the subsystems.
#include "core/HistoryStatistics.h"
#include "mainwindow/MainWindow.h"

namespace velquin {
class Clock;
class DatabaseConnection;
class PlatformClient;
struct Account;
}  // namespace velquin

namespace velquin::desktop {
class WindowInput;
}
namespace velquin::history {
class Recorder;
}

namespace velquin::app {

using mainwindow::MainWindow;
using mainwindow::PageList;

// What the pages are made from; every part outlives the pages.
struct PageServices {
    const PlatformClient& platform;
    Clock& clock;
    bool copyCodes = false;                       // the receive tab's start value
    DatabaseConnection* templates = nullptr;      // SMS templates for the receive tab; null without a database
    desktop::WindowInput* windowInput = nullptr;  // where forwarding types; null: nowhere
    history::Recorder* history = nullptr;         // where the number tabs record; null: the history is off
};
PageList productPages(const PageServices& services);

// The history until the client keeps one: no projects, every figure zero, nothing to clear.
class NoHistory final : public history::StatisticsSource {
public:
    NoHistory() = default;
    NoHistory(const NoHistory&) = delete;
    NoHistory& operator=(const NoHistory&) = delete;
    ~NoHistory() override;
    std::vector<history::ProjectChoice> projects() override;
    history::Statistics statistics(history::Period period, const std::string& projectId,
                                   const LocalDateTime& now) override;
    void clear() override;
};

// What the windows of the toolbar and the menus are made from. The account is written by the profile
// and security windows only.
struct DialogServices {
    const PlatformClient& platform;
    Account& account;
    Clock& clock;
    history::StatisticsSource* statistics = nullptr;  // the local history; null: an empty one
};
// Opens the windows that the toolbar and the menus ask for (dialogRequested).
void connectShellDialogs(MainWindow& window, const DialogServices& services);

}  // namespace velquin::app
