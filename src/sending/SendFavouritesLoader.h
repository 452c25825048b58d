#pragma once
// Fills the send tab's project combo with the user's favourite send projects, last added first, and the
// send-number combo with their send numbers. One run per start; a new start while a run goes on ends
// that run first. The main window stays disabled until this and every other load holding it have ended.
#include <chrono>

#include "gui/WindowBusy.h"
#include "gui/Worker.h"

namespace velquin::sending {

class SendPage;

class SendFavouritesLoader final {
public:
    static constexpr std::chrono::milliseconds kSettle{300};

    explicit SendFavouritesLoader(SendPage& page);
    SendFavouritesLoader(const SendFavouritesLoader&) = delete;
    SendFavouritesLoader& operator=(const SendFavouritesLoader&) = delete;

    void start();
    void stop() { m_worker.stop(); }
    bool isRunning() const { return m_worker.isRunning(); }

private:
    void run(gui::WorkerContext& context);

    SendPage& m_page;
    gui::WindowBusy m_busy;  // window thread only
    gui::Worker m_worker;    // last
};

}  // namespace velquin::sending
