/*
 * Keeps the text fields of the send tab's number and tells its views of changes by signal. A
 * reader takes a view, works on it and hands it back with its result; holds then compares number
 * and take time, so a result for a number since replaced or released is dropped. Field texts stay
 * in GBK and become QString only in the final signal.
 */
#include "sending/SendBoard.h"

#include "base/Text.h"
#include "gui/Gbk.h"

namespace velquin::sending {

SendBoard::SendBoard(QObject* parent) : QObject(parent) {}

SendBoard::~SendBoard() = default;

void SendBoard::set(SendField field, std::string gbkText) {
    // Told even when unchanged: a view may show something else by now. A field keeps no more than its
    // box can show, however long the server's text.
    if (gbkText.size() > gui::kMostWidgetTextBytes)
        gbkText = std::string(text::head(gbkText, gui::kMostWidgetTextBytes));
    // The enum value is the index, so a new SendField needs kSendFields raised with it.
    m_fields[static_cast<std::size_t>(field)] = std::move(gbkText);
    emit changed(field);
}

void SendBoard::showSecondsLeft(std::optional<std::int64_t> seconds) {
    // Unlike set, this stays silent when the value is unchanged.
    if (m_secondsLeft == seconds) return;
    m_secondsLeft = seconds;
    emit secondsLeftChanged();
}

void SendBoard::setSecondsLeft(const SendView& read, std::optional<std::int64_t> seconds) {
    if (holds(read)) showSecondsLeft(seconds);
}

void SendBoard::clearForTake(bool keepNumber) {
    showSecondsLeft(std::nullopt);
    if (!keepNumber) set(SendField::number, {});
    for (SendField field :
         {SendField::location, SendField::sms, SendField::takeTime, SendField::status, SendField::result})
        set(field, {});
}

void SendBoard::showTaken(const std::string& number, const std::string& province, const std::string& takeTime) {
    set(SendField::number, number);
    set(SendField::location, text::utf8ToGbk("号码归属地: ") + province);
    set(SendField::takeTime, takeTime);
}

// The province and the result stay on the board.
void SendBoard::clearReleased() {
    showSecondsLeft(std::nullopt);
    for (SendField field : {SendField::number, SendField::takeTime, SendField::status, SendField::sms}) set(field, {});
}

SendView SendBoard::view() const {
    return SendView{m_projectItem, get(SendField::number), get(SendField::status), get(SendField::takeTime)};
}

// The status isn't compared, so a reply still counts when only that has changed since the read.
bool SendBoard::holds(const SendView& read) const {
    return get(SendField::number) == read.number && get(SendField::takeTime) == read.takeTime;
}

void SendBoard::giveUp(const SendView& read) {
    if (!holds(read)) return;
    showSecondsLeft(std::nullopt);
    set(SendField::result, sendStoppedText());
    set(SendField::status, sendStoppedText());
}

void SendBoard::recordResult(const SendView& read, const SendResultUpdate& update) {
    // A new take or a release meanwhile: the reply is about a send the tab no longer shows.
    if (!holds(read)) return;
    // A part the update leaves unset keeps its present text.
    if (update.status) set(SendField::status, *update.status);
    if (update.label) set(SendField::result, *update.label);
    if (update.sms) set(SendField::sms, *update.sms);
    static const std::string succeeded = text::utf8ToGbk("成功"), failed = text::utf8ToGbk("失败");
    // Only these two statuses are final: the countdown goes and the signal is emitted. Others
    // leave both alone.
    if (update.status && (*update.status == succeeded || *update.status == failed)) {
        showSecondsLeft(std::nullopt);
        emit sendResultFinal(gui::fromGbk(read.item), gui::fromGbk(read.number), gui::fromGbk(*update.status));
    }
}

}  // namespace velquin::sending
