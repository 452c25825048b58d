#include "reception/ReceiveDesk.h"

#include <algorithm>

#include "core/Clock.h"
#include "core/PlatformApi.h"
#include "core/ReceiveRules.h"
#include "core/SmsTemplates.h"
#include "desks/NumberCommands.h"
#include "desks/Waits.h"
#include "gui/Gbk.h"
#include "gui/Responsive.h"
#include "gui/Worker.h"
#include "reception/CodePollingWorker.h"
#include "reception/LocationLookupWorker.h"
#include "reception/TakeNumbersWorker.h"

namespace velquin::reception {

ReceiveDesk::ReceiveDesk(const PlatformClient& platform, Clock& clock, DatabaseConnection* templates, QObject* parent)
    : QObject(parent),
      m_platform(platform),
      m_clock(clock),
      m_templates(templates),
      m_history(clock),
      m_take(std::make_unique<gui::JobWorker<TakeNumbers>>(platform, clock, *this)),
      m_polling(std::make_unique<gui::JobWorker<CodePolling>>(platform, clock, *this)),
      m_location(std::make_unique<gui::JobWorker<LocationLookup>>(platform, clock, *this)) {}

ReceiveDesk::~ReceiveDesk() {
    stop();
}

void ReceiveDesk::startCodePolling() {
    m_polling->start();
}

void ReceiveDesk::startLocationLookup() {
    m_location->start();
}

bool ReceiveDesk::takeRunning() const {
    return m_take->isRunning();
}

void ReceiveDesk::stop() {
    m_take->stop();
    m_location->stop();
    m_polling->stop();
}

// ---- commands -----------------------------------------------------------------------------------

void ReceiveDesk::takeBatch() {
    // Disabled here, at the click, so that no second click can start a second batch.
    setTakeEnabled(false);
    m_take->restart();
}

void ReceiveDesk::takeSpecified(const std::string& number) {
    setTakeEnabled(false);
    const std::string item = m_choice.projectItem;
    if (isWorkableProjectItem(item) && !number.empty()) {
        const std::string projectId = std::to_string(projectIdOfItem(item));
        if (!releaseBeforeTake()) {
            setTakeEnabled(true);
            return;
        }
        const TakeReply take = gui::runResponsive([&] {
            ApiClient client;
            return m_platform.takeSpecifiedNumber(client, projectId, number);
        });
        if (take.kind == TakeReply::Kind::refused) {
            emit refused(gui::fromGbk(take.message));
        } else if (take.kind == TakeReply::Kind::taken) {
            m_rows.append(take.number, desks::takeTimeNow(m_clock), projectId);
            m_history.taken(history::EventKind::takenReceive, projectId, item, take.number, {}, number);
        }
    }
    setTakeEnabled(true);
}

void ReceiveDesk::releaseAll(bool blacklist) {
    setTakeEnabled(false);
    releaseList(blacklist);
    setTakeEnabled(true);
}

void ReceiveDesk::releaseList(bool blacklist) {
    setReleasing(true);
    desks::HandlerWaits waits(m_clock);
    releaseEach(listedNumbers(), blacklist, waits);
    m_rows.removeAll();
    setReleasing(false);
}

bool ReceiveDesk::releaseBeforeTake() {
    setReleasing(true);
    desks::HandlerWaits waits(m_clock);
    std::vector<RowKey> unanswered;
    releaseEach(listedNumbers(), false, waits, &unanswered);
    removeAllBut(unanswered);
    setReleasing(false);
    if (unanswered.empty()) return true;
    tellUnreleased();
    return false;
}

void ReceiveDesk::removeAllBut(const std::vector<RowKey>& kept) {
    if (kept.empty()) {
        m_rows.removeAll();
        return;
    }
    for (int row = m_rows.count() - 1; row >= 0; --row) {
        const RowKey key = m_rows.keyAt(row);
        const bool keep = std::any_of(kept.begin(), kept.end(), [&key](const RowKey& k) { return k.id == key.id; });
        if (!keep) m_rows.removeAt(row);
    }
}

void ReceiveDesk::tellUnreleased() {
    note(desks::unreleasedNote());
}

void ReceiveDesk::note(const std::string& line) {
    if (m_reports) m_reports->note(line);
}

bool ReceiveDesk::releaseEach(const std::vector<ListedNumber>& listed, bool blacklist, desks::Waits& waits,
                              std::vector<RowKey>* unanswered) const {
    for (const ListedNumber& number : listed) {
        waits.request([&](ApiClient& client) {
            desks::releaseOrBlacklist(client, m_platform, blacklist, number.projectId, number.key.number);
            // A number whose release never reached the server is still held there.
            if (client.lastExchange() == Exchange::failed) {
                if (unanswered) unanswered->push_back(number.key);
            } else {
                m_history.released(history::Tab::receive, blacklist, number.projectId, {}, number.key.number);
            }
        });
        if (!waits.pause(kReleasePause)) return false;
    }
    return true;
}

bool ReceiveDesk::reusable(const RowKey& key) const {
    return isWorkableProjectItem(m_choice.projectItem) && !key.number.empty();
}

std::optional<std::string> ReceiveDesk::reuse(const RowKey& key) {
    if (!reusable(key)) return std::nullopt;
    const std::string projectId = std::to_string(projectIdOfItem(m_choice.projectItem));
    const TakeReply take = gui::runResponsive([&] {
        ApiClient client;
        return m_platform.takeSpecifiedNumber(client, projectId, key.number);
    });
    if (take.kind == TakeReply::Kind::refused) return take.message;
    // The row as it was asked for; a take that emptied the list meanwhile leaves nothing to revive.
    if (take.kind == TakeReply::Kind::taken && m_rows.indexOf(key) >= 0) {
        revive(key, take.number, desks::takeTimeNow(m_clock));
        m_history.taken(history::EventKind::reused, projectId, m_choice.projectItem, take.number, {}, key.number);
    }
    return std::nullopt;
}

void ReceiveDesk::revive(const RowKey& key, const std::string& number, const std::string& takeTime) {
    const int row = m_rows.indexOf(key);
    if (row < 0) return;
    m_rows.setCodeCopied(row, false);
    m_rows.setSecondsLeft(row, std::nullopt);
    m_rows.setCell(row, colNumber, number);
    m_rows.setCell(row, colStatus, waitingStatus());
    m_rows.setCell(row, colTakeTime, takeTime);
}

void ReceiveDesk::releaseOne(int row, bool blacklist) {
    const RowKey key = m_rows.keyAt(row);
    const std::string projectId = m_rows.cell(row, colProjectId);
    desks::releaseOrBlacklistNow(m_platform, blacklist, projectId, key.number);
    m_history.released(history::Tab::receive, blacklist, projectId, m_choice.projectItem, key.number);
    m_rows.removeAt(m_rows.indexOf(key));
}

std::vector<std::string> ReceiveDesk::templatesOf(const std::string& item) const {
    const std::string key = templateKeyOfItem(item);
    // The query keeps the window painting, like every request of a handler.
    return gui::runResponsive([connection = m_templates, &key] { return readSmsTemplates(connection, key); });
}

// ---- what the workers do ------------------------------------------------------------------------

std::vector<ListedNumber> ReceiveDesk::listedNumbers() const {
    std::vector<ListedNumber> listed;
    listed.reserve(static_cast<std::size_t>(m_rows.count()));
    for (int row = 0; row < m_rows.count(); ++row)
        listed.push_back({m_rows.keyAt(row), m_rows.cell(row, colProjectId)});
    return listed;
}

std::vector<RowKey> ReceiveDesk::rowsWithoutProvince() const {
    std::vector<RowKey> keys;
    for (int row = 0; row < m_rows.count(); ++row) {
        RowKey key = m_rows.keyAt(row);
        if (!key.number.empty() && m_rows.cell(row, colLocation).empty()) keys.push_back(std::move(key));
    }
    return keys;
}

void ReceiveDesk::writeProvince(const RowKey& key, const std::string& province) {
    const int row = m_rows.indexOf(key);
    if (row >= 0 && m_rows.cell(row, colLocation).empty()) m_rows.setCell(row, colLocation, province);
}

std::optional<PollTicket> ReceiveDesk::beginPoll(int row, Clock& clock) {
    if (row < 0 || row >= m_rows.count()) return std::nullopt;  // the list got shorter since the pass began
    const std::string& item = m_choice.projectItem;
    if (!isWorkableProjectItem(item)) return std::nullopt;
    const std::string takeTime = m_rows.cell(row, colTakeTime);
    const LocalDateTime now = clock.now();
    switch (pollActionFor(m_rows.cell(row, colStatus), takeTime, now)) {
        case PollAction::noTakeTime:
        case PollAction::leave:
            return std::nullopt;
        case PollAction::giveUp:
            m_rows.setCell(row, colStatus, givenUpStatus());
            m_rows.setSecondsLeft(row, std::nullopt);
            return std::nullopt;
        case PollAction::poll:
            break;
    }
    // Shown while the request is under way.
    m_rows.setSecondsLeft(row, numberSecondsLeft(takeTime, now));
    m_rows.setCell(row, colStatus, readingStatus());
    return PollTicket{m_rows.keyAt(row), std::to_string(projectIdOfItem(item))};
}

desks::ChatTyping ReceiveDesk::recordPoll(const PollTicket& ticket, const PollReply& poll) {
    const int row = m_rows.indexOf(ticket.key);
    if (row < 0) return {};  // removed or reused for another number meanwhile: dropped
    m_rows.setCell(row, colStatus, poll.status);
    if (poll.kind != PollReply::Kind::arrived) return {};
    m_rows.setCell(row, colSms, poll.sms);
    m_rows.setCell(row, colCode, poll.code);
    m_rows.setSecondsLeft(row, std::nullopt);
    const bool copy = m_copyCodes && !m_rows.codeCopied(row) && !poll.code.empty();
    if (copy) {
        m_rows.setCodeCopied(row, true);
        emit copyCode(gui::fromGbk(poll.code));
    }
    const std::string projectId = m_rows.cell(row, colProjectId);
    m_history.arrived(history::EventKind::codeArrived, projectId, m_choice.projectItem, ticket.key.number,
                      m_rows.cell(row, colTakeTime));
    const bool chosen = std::to_string(projectIdOfItem(m_choice.projectItem)) == projectId;
    emit codeArrived(gui::fromGbk(chosen ? m_choice.projectItem : projectId), gui::fromGbk(ticket.key.number),
                     gui::fromGbk(poll.code), copy);
    if (!m_reports) return {};
    return m_reports->codeArrived({row + 1, m_rows.cell(row, colSerial), poll.extra, poll.sms, poll.code});
}

std::vector<ListedNumber> ReceiveDesk::beginBatchRelease() {
    setReleasing(true);
    return listedNumbers();
}

std::optional<BatchSettings> ReceiveDesk::finishBatchRelease(const std::vector<RowKey>& unanswered) {
    removeAllBut(unanswered);
    setReleasing(false);
    if (!unanswered.empty()) {
        tellUnreleased();
        return std::nullopt;
    }
    emit batchReleased();
    m_batchFilters = m_choice.filters;
    return BatchSettings{m_batchFilters, m_batchCount};
}

void ReceiveDesk::appendTaken(const std::string& line, const std::string& number, const std::string& takeTime,
                              const std::string& projectId) {
    emit takenLine(gui::fromGbk(line));
    m_rows.append(number, takeTime, projectId);
    m_history.taken(history::EventKind::takenReceive, projectId, m_choice.projectItem, number, m_batchFilters);
}

bool ReceiveDesk::refuseIfNothingTaken(const std::string& message) {
    if (m_rows.count() > 0) return false;
    emit refused(gui::fromGbk(message));
    return true;
}

desks::ChatTyping ReceiveDesk::numbersTaken(std::vector<std::string> lines) {
    return m_reports ? m_reports->numbersTaken(std::move(lines)) : desks::ChatTyping();
}

void ReceiveDesk::setReleasing(bool releasing) {
    m_releasing = releasing;
    emit releasingChanged(releasing);
}

void ReceiveDesk::setTakeEnabled(bool enabled) {
    m_takeEnabled = enabled;
    emit takeEnabledChanged(enabled);
}

}  // namespace velquin::reception
