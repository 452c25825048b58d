#include "desks/Waits.h"

#include "gui/Responsive.h"
#include "gui/Worker.h"

namespace velquin::desks {

HandlerWaits::HandlerWaits(Clock& clock) : m_clock(clock) {}

void HandlerWaits::request(const std::function<void(ApiClient&)>& request) {
    gui::runResponsive([&] { request(m_client); });
}

bool HandlerWaits::pause(std::chrono::milliseconds duration) {
    gui::waitResponsive(m_clock, duration);
    return true;
}

void WorkerWaits::request(const std::function<void(ApiClient&)>& request) {
    request(m_worker.api());
}

bool WorkerWaits::pause(std::chrono::milliseconds duration) {
    return m_worker.pause(duration);
}

}  // namespace velquin::desks
