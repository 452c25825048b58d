#include "platform/StopWait.h"

namespace velquin {

namespace {
constexpr std::chrono::milliseconds kStopLook{20};
}

bool waitOrStop(std::condition_variable_any& wake, std::unique_lock<std::mutex>& lock, std::stop_token stop,
                const std::function<bool()>& done, std::chrono::steady_clock::time_point until) {
    for (;;) {
        if (done()) return true;
        if (stop.stop_requested()) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) return false;
        // The overload without a stop token registers no stop callback.
        wake.wait_until(lock, until - now < kStopLook ? until : now + kStopLook);
    }
}

std::chrono::milliseconds stopLook() {
    return kStopLook;
}

StopWake::StopWake(std::stop_token, std::function<void()>) {}

StopWake::~StopWake() = default;

}  // namespace velquin
