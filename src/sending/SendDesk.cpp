/*
 * Carries out the send tab's commands and takes in what the result worker finds. A take goes from
 * request to parsed reply, province lookup, fields and history; a submission waits, then sends; a
 * release clears fields once the platform has accepted it. The worker's side reads through view
 * and writes through giveUp and recordResult, which drop the write if number or take time has
 * changed since.
 */
#include "sending/SendDesk.h"

#include "base/Text.h"
#include "core/PlatformApi.h"
#include "core/Segment.h"
#include "desks/NumberCommands.h"
#include "gui/Gbk.h"
#include "gui/Responsive.h"
#include "gui/Worker.h"
#include "sending/SendResultPollingWorker.h"

namespace velquin::sending {

// The worker gets a reference to this desk while it is being built; polling begins with
// startResultPolling.
SendDesk::SendDesk(const PlatformClient& platform, Clock& clock, QObject* parent)
    : QObject(parent),
      m_platform(platform),
      m_clock(clock),
      m_history(clock),
      m_polling(std::make_unique<gui::JobWorker<SendResultPolling>>(platform, clock, *this)) {}

SendDesk::~SendDesk() {
    // Stopped before the members are destroyed, since the worker was given a reference to the
    // desk.
    stop();
}

void SendDesk::startResultPolling() {
    m_polling->start();
}

void SendDesk::stop() {
    m_polling->stop();
}

// ---- commands -----------------------------------------------------------------------------------

void SendDesk::clearForTake(bool keepNumber) {
    m_number.setSecondsLeft(std::nullopt);
    if (!keepNumber) m_number.set(SendField::number, {});
    for (SendField field :
         {SendField::location, SendField::sms, SendField::takeTime, SendField::status, SendField::result})
        m_number.set(field, {});
}

void SendDesk::settle() {
    gui::waitResponsive(m_clock, kSettle);
}

// No value comes back for a taken number, for an unworkable project item and for a reply that is
// neither taken nor refused; only a refusal has text.
std::optional<std::string> SendDesk::take() {
    const std::string item = m_choice.projectItem;
    if (!isWorkableProjectItem(item)) return std::nullopt;
    return takeWith(std::to_string(projectIdOfItem(item)), nullptr);
}

SpecifiedTake SendDesk::takeSpecified(const std::string& typed) {
    SpecifiedTake outcome;
    // A number that fails this check is not sent; with an unworkable project, refusal stays unset
    // although specifiable is true.
    outcome.specifiable = isSpecifiableNumber(typed);
    const std::string item = m_choice.projectItem;
    if (outcome.specifiable && isWorkableProjectItem(item))
        outcome.refusal = takeWith(std::to_string(projectIdOfItem(item)), &typed);
    return outcome;
}

std::optional<std::string> SendDesk::takeWith(const std::string& projectId, const std::string* phone) {
    const api::TakeFilters filters = m_choice.filters;
    // The raw reply: a refusal is shown whole, status field included.
    const std::string reply = gui::runResponsive([&] {
        ApiClient client;
        const auto request = phone ? api::takeNumberRequest(m_platform, projectId, filters, std::string_view(*phone))
                                   : api::takeNumberRequest(m_platform, projectId, filters);
        return api::send(client, request).text;
    });
    const TakeReply take = parseTakeReply(reply);
    if (take.kind == TakeReply::Kind::refused) return reply;
    if (take.kind != TakeReply::Kind::taken) return std::nullopt;

    m_number.set(SendField::number, take.number);
    const std::string province = gui::runResponsive([&] {
        // A second client, built with segmentCaFile, for the lookup at segmentHost.
        ApiClient client(m_platform.deployment().segmentCaFile);
        return lookUpProvince(client, m_platform.deployment().segmentHost, take.number);
    });
    // Written again in case the field was changed during the lookup.
    m_number.set(SendField::number, take.number);
    m_number.set(SendField::location, text::utf8ToGbk("号码归属地: ") + province);
    // The take time last: it is what arms the worker.
    m_number.set(SendField::takeTime, desks::takeTimeNow(m_clock));
    // The last argument is the number asked for, empty when none was specified.
    m_history.taken(history::EventKind::takenSend, projectId, m_choice.projectItem, take.number, filters,
                    phone ? *phone : std::string());
    return std::nullopt;
}

SubmitCheck SendDesk::checkSubmission(const std::string& sendNumber, const std::string& content) const {
    // Qualified, because the member of the same name hides the free function.
    return velquin::checkSubmission(m_number.get(SendField::number), sendNumber, content, m_choice.projectItem);
}

std::string SendDesk::submit(const std::string& sendNumber, const std::string& content) {
    // The project and number are read after this wait, so they are the values of that moment.
    settle();
    const api::SmsSubmission submission{std::to_string(projectIdOfItem(m_choice.projectItem)), sendNumber,
                                        m_number.get(SendField::number), content};
    return gui::runResponsive([&] {
        ApiClient client;
        return m_platform.submitSms(client, submission).text;
    });
}

// release doesn't test these conditions itself, so this must hold before it is called.
bool SendDesk::releasable() const {
    return isWorkableProjectItem(m_choice.projectItem) && !m_number.get(SendField::number).empty();
}

std::optional<std::string> SendDesk::release(bool blacklist) {
    const std::string projectId = std::to_string(projectIdOfItem(m_choice.projectItem));
    // One value for request and history, whatever the field holds by the time the reply is in.
    const std::string number = m_number.get(SendField::number);
    const api::StatusReply reply = desks::releaseOrBlacklistNow(m_platform, blacklist, projectId, number);
    // On refusal the fields, the countdown and the history are left as they were.
    if (!reply.succeeded) return reply.text;
    m_history.released(history::Tab::send, blacklist, projectId, m_choice.projectItem, number);
    m_number.setSecondsLeft(std::nullopt);
    for (SendField field : {SendField::number, SendField::takeTime, SendField::status, SendField::sms})
        m_number.set(field, {});
    return std::nullopt;
}

// ---- what the worker does -----------------------------------------------------------------------

SendView SendDesk::view() const {
    return SendView{m_choice.projectItem, m_number.get(SendField::number), m_number.get(SendField::status),
                    m_number.get(SendField::takeTime)};
}

// The take time tells apart two takes of the same number.
bool SendDesk::holds(const SendView& read) const {
    return m_number.get(SendField::number) == read.number && m_number.get(SendField::takeTime) == read.takeTime;
}

void SendDesk::giveUp(const SendView& read) {
    if (!holds(read)) return;
    m_number.setSecondsLeft(std::nullopt);
    m_number.set(SendField::result, sendStoppedText());
    m_number.set(SendField::status, sendStoppedText());
}

void SendDesk::recordResult(const SendView& read, const SendResultUpdate& update,
                            std::optional<std::int64_t> secondsLeft) {
    // A new take or a release meanwhile: the reply is about a send the tab no longer shows.
    if (!holds(read)) return;
    // Set first, so that a final status below can still clear it: given 120 seconds and 成功, 120 is
    // set and then removed.
    m_number.setSecondsLeft(secondsLeft);
    if (update.status) m_number.set(SendField::status, *update.status);
    if (update.label) m_number.set(SendField::result, *update.label);
    if (update.sms) m_number.set(SendField::sms, *update.sms);
    static const std::string succeeded = text::utf8ToGbk("成功"), failed = text::utf8ToGbk("失败");
    if (update.status && (*update.status == succeeded || *update.status == failed)) {
        m_number.setSecondsLeft(std::nullopt);
        // The project comes from read, as another may have been chosen since; 成功 is recorded as
        // true, 失败 as false.
        m_history.arrived(history::EventKind::sendResult, std::to_string(projectIdOfItem(read.item)), read.item,
                          read.number, read.takeTime, *update.status == succeeded);
        emit sendResultFinal(gui::fromGbk(read.item), gui::fromGbk(read.number), gui::fromGbk(*update.status));
    }
}

}  // namespace velquin::sending
