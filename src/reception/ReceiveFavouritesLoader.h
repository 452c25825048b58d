#pragma once
// Fills the receive tab's project combo with the user's favourite receive projects, last added first.
// One run per start; a new start while a run goes on ends that run first, so two never interleave.
// The main window stays disabled until this and every other load holding it have ended.
#include <chrono>

#include "gui/WindowBusy.h"
#include "gui/Worker.h"

namespace velquin::reception {

class ReceivePage;

class ReceiveFavouritesLoader final {
public:
    static constexpr std::chrono::milliseconds kSettle{300};

    explicit ReceiveFavouritesLoader(ReceivePage& page);
    ReceiveFavouritesLoader(const ReceiveFavouritesLoader&) = delete;
    ReceiveFavouritesLoader& operator=(const ReceiveFavouritesLoader&) = delete;

    void start();
    void stop() { m_worker.stop(); }
    bool isRunning() const { return m_worker.isRunning(); }

private:
    void run(gui::WorkerContext& context);

    ReceivePage& m_page;
    gui::WindowBusy m_busy;  // window thread only
    gui::Worker m_worker;    // last
};

}  // namespace velquin::reception
