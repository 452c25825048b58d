#pragma once
// A clock for tests. Time moves only when a pause runs or the test advances it. In instant mode a
// pause returns at once, having moved the time on; in manual mode it blocks until the test advances
// the time past its end (or stop is requested), so a test can hold a worker between two passes.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <random>
#include <vector>

#include "core/Clock.h"
#include "platform/StopWait.h"

namespace velquin::test {

class FakeClock final : public Clock {
public:
    enum class Pauses { instant, manual };

    explicit FakeClock(LocalDateTime start = {2026, 3, 14, 9, 30, 0}, Pauses mode = Pauses::instant,
                       std::uint32_t seed = 20260314)
        : m_startSeconds(civilSeconds(start)), m_mode(mode), m_generator(seed) {}

    LocalDateTime now() override {
        std::lock_guard lock(m_mutex);
        return fromCivilSeconds(m_startSeconds + m_elapsed.count() / 1000);
    }

    bool pause(std::chrono::milliseconds duration, std::stop_token stop) override {
        std::unique_lock lock(m_mutex);
        m_pauses.push_back(duration);
        if (m_mode == Pauses::instant) {
            m_elapsed += duration;
            m_changed.notify_all();
            return !stop.stop_requested();
        }
        const auto end = m_elapsed + duration;
        ++m_waiting;
        m_changed.notify_all();
        const bool reached = waitOrStop(m_changed, lock, stop, [&] { return m_elapsed >= end; });
        --m_waiting;
        m_changed.notify_all();
        return reached && !stop.stop_requested();
    }

    std::int64_t random(std::int64_t low, std::int64_t high) override {
        std::lock_guard lock(m_mutex);
        return std::uniform_int_distribution<std::int64_t>(low, high)(m_generator);
    }

    void advance(std::chrono::milliseconds by) {
        std::lock_guard lock(m_mutex);
        m_elapsed += by;
        m_changed.notify_all();
    }
    // Lets the pause asked last come to its end (manual mode).
    void releasePauses() {
        std::lock_guard lock(m_mutex);
        if (!m_pauses.empty()) m_elapsed += m_pauses.back();
        m_changed.notify_all();
    }

    std::vector<std::chrono::milliseconds> pauses() const {
        std::lock_guard lock(m_mutex);
        return m_pauses;
    }
    int waiting() const {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    std::chrono::milliseconds elapsed() const {
        std::lock_guard lock(m_mutex);
        return m_elapsed;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    const std::int64_t m_startSeconds;
    const Pauses m_mode;
    std::mt19937 m_generator;
    std::chrono::milliseconds m_elapsed{0};
    std::vector<std::chrono::milliseconds> m_pauses;
    int m_waiting = 0;
};

}  // namespace velquin::test
