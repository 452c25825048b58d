#include "gui/UiInvoker.h"

#include "platform/StopWait.h"

namespace velquin::gui {

UiInvoker::UiInvoker(QObject* parent) : QObject(parent) {}
UiInvoker::~UiInvoker() = default;

bool UiInvoker::submit(std::function<void()> run, std::stop_token stop) {
    if (QThread::currentThread() == thread()) {
        run();
        return true;
    }
    auto task = std::make_shared<Task>();
    task->run = std::move(run);
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(task);
    }
    // Only a wake-up travels through Qt's queue; the operation itself is handed over under our own
    // mutex, which keeps the hand-over visible to the thread sanitizer.
    QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);

    std::unique_lock lock(m_mutex);
    if (waitOrStop(m_finished, lock, stop, [&] { return task->state == State::done; })) return true;
    if (task->state == State::waiting) {
        task->state = State::dropped;
        return false;
    }
    // Already running on the window thread, which is therefore not waiting for us: let it finish,
    // since the operation works on this thread's stack.
    m_finished.wait(lock, [&] { return task->state == State::done; });
    return true;
}

void UiInvoker::drain() {
    for (;;) {
        std::shared_ptr<Task> task;
        {
            std::lock_guard lock(m_mutex);
            while (!m_queue.empty() && m_queue.front()->state == State::dropped) m_queue.pop_front();
            if (m_queue.empty()) return;
            task = std::move(m_queue.front());
            m_queue.pop_front();
            task->state = State::running;
        }
        // The waiting thread is released even when the operation leaves by an exception.
        struct Finish {
            UiInvoker* invoker;
            Task* task;
            ~Finish() {
                {
                    std::lock_guard lock(invoker->m_mutex);
                    task->state = State::done;
                }
                invoker->m_finished.notify_all();
            }
        } finish{this, task.get()};
        task->run();
    }
}

}  // namespace velquin::gui
