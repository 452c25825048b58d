#pragma once
// Time, pauses and random draws behind one interface, so that pacing and age rules run in
// milliseconds under test while the product keeps its real pacing.
#include <chrono>
#include <cstdint>
#include <memory>
#include <stop_token>

#include "core/TakeTime.h"

namespace velquin {

class Clock {
public:
    virtual ~Clock() = default;

    // The local wall-clock reading.
    virtual LocalDateTime now() = 0;
    // Waits for duration; returns early, with false, as soon as stop is requested.
    virtual bool pause(std::chrono::milliseconds duration, std::stop_token stop) = 0;
    // A whole number in [low, high], both included.
    virtual std::int64_t random(std::int64_t low, std::int64_t high) = 0;

    // The real clock, shared by the whole process.
    static std::shared_ptr<Clock> system();
};

}  // namespace velquin
