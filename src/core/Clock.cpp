#include "core/Clock.h"

#include <condition_variable>
#include <mutex>
#include <random>

#include "platform/StopWait.h"

namespace velquin {

namespace {

class SystemClock final : public Clock {
public:
    LocalDateTime now() override { return localNow(); }

    bool pause(std::chrono::milliseconds duration, std::stop_token stop) override {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        // Nothing but the stop request ever wakes this wait.
        waitOrStop(
            wake, lock, stop, [] { return false; }, std::chrono::steady_clock::now() + duration);
        return !stop.stop_requested();
    }

    std::int64_t random(std::int64_t low, std::int64_t high) override {
        // One generator per thread: every worker seeds its own, and draws need no lock.
        thread_local std::mt19937_64 generator{std::random_device{}()};
        return std::uniform_int_distribution<std::int64_t>(low, high)(generator);
    }
};

}  // namespace

std::shared_ptr<Clock> Clock::system() {
    static const std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

}  // namespace velquin
