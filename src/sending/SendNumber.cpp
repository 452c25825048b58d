#include "sending/SendNumber.h"

#include "base/Text.h"
#include "gui/Gbk.h"

namespace velquin::sending {

SendNumber::SendNumber(QObject* parent) : QObject(parent) {}

SendNumber::~SendNumber() = default;

void SendNumber::set(SendField field, std::string gbkText) {
    // Told even when unchanged: a view may show something else by now. A field keeps no more than its
    // box can show, however long the server's text.
    if (gbkText.size() > gui::kMostWidgetTextBytes)
        gbkText = std::string(text::head(gbkText, gui::kMostWidgetTextBytes));
    m_fields[static_cast<std::size_t>(field)] = std::move(gbkText);
    emit changed(field);
}

void SendNumber::setSecondsLeft(std::optional<std::int64_t> seconds) {
    if (m_secondsLeft == seconds) return;
    m_secondsLeft = seconds;
    emit secondsLeftChanged();
}

}  // namespace velquin::sending
