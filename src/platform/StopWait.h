#pragma once
// Waits that end early on a stop request. On Linux the stop request itself wakes them (a stop
// callback). mingw-w64's libstdc++ builds stop callbacks on an emulated atomic wait that was seen to
// lose a wake-up under Wine (a worker slept through its stop for good, so did its join), so on Windows
// no callback is registered and the waits look at the stop request every stopLook() instead.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>

namespace velquin {

// Waits on wake, lock held, until done(), a stop request or until; answers done().
bool waitOrStop(std::condition_variable_any& wake, std::unique_lock<std::mutex>& lock, std::stop_token stop,
                const std::function<bool()>& done,
                std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max());

// The longest a blocking call may wait before it looks at the stop request again (where the request
// cannot wake it).
std::chrono::milliseconds stopLook();

// While it lives, a stop request calls wake, where this system can do that safely (Linux); elsewhere
// the blocking call wakes itself every stopLook().
class StopWake {
public:
    StopWake(std::stop_token stop, std::function<void()> wake);
    ~StopWake();
    StopWake(const StopWake&) = delete;
    StopWake& operator=(const StopWake&) = delete;

private:
    std::unique_ptr<std::stop_callback<std::function<void()>>> m_callback;
};

}  // namespace velquin
