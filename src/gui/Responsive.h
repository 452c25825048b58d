#pragma once
// Waiting on the window thread without freezing it: the work runs on another thread while the
// window thread keeps painting in a local loop that takes no user input (input waits until after).
#include <QEventLoop>
#include <QMetaObject>
#include <chrono>
#include <optional>
#include <thread>
#include <type_traits>

#include "core/Clock.h"

namespace velquin::gui {

template <class Work>
auto runResponsive(Work&& work) -> std::invoke_result_t<Work&> {
    using Result = std::invoke_result_t<Work&>;
    QEventLoop loop;
    auto finish = [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); };
    if constexpr (std::is_void_v<Result>) {
        std::thread worker([&] {
            work();
            finish();
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker.join();
    } else {
        std::optional<Result> result;
        std::thread worker([&] {
            result.emplace(work());
            finish();
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker.join();
        return std::move(*result);
    }
}

// A fixed pause of a handler; the windows repaint meanwhile.
void waitResponsive(std::chrono::milliseconds duration);
// The same on the app's clock, so that tests move it instead of waiting.
void waitResponsive(Clock& clock, std::chrono::milliseconds duration);

}  // namespace velquin::gui
