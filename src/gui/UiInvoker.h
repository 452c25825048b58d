#pragma once
// Runs a control operation on the window thread on behalf of another thread, and waits for it. A wait
// ends early when the caller's stop is requested: an operation not yet begun is then dropped, so a
// window thread that is busy stopping the worker never waits on a worker that waits on it.
#include <QObject>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <type_traits>

namespace velquin::gui {

// What runOnUi gives back: whether a void operation ran, or the value of one that returns something.
template <class F>
using UiResult =
    std::conditional_t<std::is_void_v<std::invoke_result_t<F&>>, bool, std::optional<std::invoke_result_t<F&>>>;

class UiInvoker final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UiInvoker)
public:
    // Create it on the window thread; its operations run on the thread it lives on.
    explicit UiInvoker(QObject* parent = nullptr);
    ~UiInvoker() override;

    template <class F>
    UiResult<F> call(F&& operation, std::stop_token stop) {
        using R = std::invoke_result_t<F&>;
        if constexpr (std::is_void_v<R>) {
            return submit([&operation] { operation(); }, stop);
        } else {
            std::optional<R> result;
            if (!submit([&operation, &result] { result.emplace(operation()); }, stop)) return std::nullopt;
            return result;
        }
    }

    // Runs the operations that wait; reached through the window thread's event queue.
    Q_INVOKABLE void drain();

private:
    enum class State { waiting, running, done, dropped };
    struct Task {
        std::function<void()> run;
        State state = State::waiting;
    };

    // True when the operation ran to its end.
    bool submit(std::function<void()> run, std::stop_token stop);

    std::mutex m_mutex;
    std::condition_variable_any m_finished;
    std::deque<std::shared_ptr<Task>> m_queue;
};

}  // namespace velquin::gui
