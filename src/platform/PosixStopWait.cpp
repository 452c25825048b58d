/*
 * Waits that a condition or a stop request can end, built on the standard stop_token support.
 */
#include "platform/StopWait.h"

namespace velquin {

bool waitOrStop(std::condition_variable_any& wake, std::unique_lock<std::mutex>& lock, std::stop_token stop,
                const std::function<bool()>& done, std::chrono::steady_clock::time_point until) {
    // The largest time point means no deadline. Both waits return what done() last gave.
    if (until == std::chrono::steady_clock::time_point::max()) return wake.wait(lock, stop, done);
    return wake.wait_until(lock, stop, until, done);
}

std::chrono::milliseconds stopLook() {
    return std::chrono::milliseconds(1000);
}

// If stop was already requested, wake runs right here, inside the constructor.
StopWake::StopWake(std::stop_token stop, std::function<void()> wake)
    : m_callback(std::make_unique<std::stop_callback<std::function<void()>>>(std::move(stop), std::move(wake))) {}

StopWake::~StopWake() = default;

}  // namespace velquin
