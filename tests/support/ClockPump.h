#pragma once
// Moves a fake clock on while the window thread runs, until a condition holds (30 s at most).
#include <QTest>
#include <chrono>
#include <functional>

#include "support/FakeClock.h"

namespace velquin::test {

inline bool pumpUntil(FakeClock& clock, const std::function<bool()>& condition) {
    using namespace std::chrono_literals;
    return QTest::qWaitFor(
        [&] {
            if (condition()) return true;
            clock.advance(100ms);
            return false;
        },
        30000);
}

}  // namespace velquin::test
