#pragma once
// A window input that types nowhere: it records what it is handed, from whichever thread, and answers
// typeText with `answer`.
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "desktop/WindowInput.h"

namespace velquin::test {

class RecordingInput final : public desktop::WindowInput {
public:
    struct Call {
        desktop::WindowHandle window = 0;
        std::string text;  // typeText only
        int key = 0, first = 0, second = 0;
        friend bool operator==(const Call&, const Call&) = default;
    };
    Typed typeText(desktop::WindowHandle window, const std::string& text) override {
        std::lock_guard lock(m_mutex);
        m_calls.push_back({window, text});
        return answer;
    }
    void pressKey(desktop::WindowHandle window, int key, int first, int second) override {
        std::lock_guard lock(m_mutex);
        m_calls.push_back({window, {}, key, first, second});
    }
    std::vector<Call> calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // What was handed since the last take.
    std::vector<Call> take() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_calls, {});
    }

    std::atomic<Typed> answer = Typed::whole;

private:
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};

}  // namespace velquin::test
