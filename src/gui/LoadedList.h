#pragma once
// How every list of the main window loads: the whole window disabled, the list cleared, the page's
// progress bar stepped 20 to 100 with a short wait after each step, the request, the list filled,
// the bar hidden and the window enabled again. Once from a window handler, once from a worker.
#include <QProgressBar>
#include <QWidget>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "gui/Responsive.h"
#include "gui/WindowBusy.h"
#include "gui/Worker.h"

namespace velquin::gui {

inline constexpr std::array<int, 5> kLoadSteps{20, 40, 60, 80, 100};
inline constexpr std::chrono::milliseconds kLoadStepWait{100};

struct LoadedList {
    QWidget* window = nullptr;    // disabled as a whole while the list loads
    QProgressBar* bar = nullptr;  // hidden except while loading
    std::function<void()> clear;  // empties the list
    // The window's hold while the list loads, shared by the copies of a load: begun by begin(), given
    // back by end() or when the last copy goes.
    std::shared_ptr<std::optional<WindowBusy>> hold = std::make_shared<std::optional<WindowBusy>>();

    // Window thread only.
    void begin() const;
    void step(int value) const;
    void end() const;
};

// From a window handler: the waits and the request keep the windows painting.
template <class Request, class Fill>
void loadList(const LoadedList& list, Request&& request, Fill&& fill) {
    list.begin();
    for (const int value : kLoadSteps) {
        list.step(value);
        waitResponsive(kLoadStepWait);
    }
    auto reply = runResponsive(std::forward<Request>(request));
    fill(reply);
    list.end();
}

// From a worker: the request runs on the worker's thread, every control operation on the window
// thread, the waits on the app's clock. A stop request ends it between steps.
template <class Request, class Fill>
void loadList(WorkerContext& worker, const LoadedList& list, Request&& request, Fill&& fill) {
    if (!worker.runOnUi([&list] { list.begin(); })) return;
    for (const int value : kLoadSteps) {
        if (!worker.runOnUi([&list, value] { list.step(value); })) return;
        if (!worker.pause(kLoadStepWait)) return;
    }
    auto reply = request();
    worker.runOnUi([&] {
        fill(reply);
        list.end();
    });
}

}  // namespace velquin::gui
