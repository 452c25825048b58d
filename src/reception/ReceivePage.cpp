#include "reception/ReceivePage.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include "base/Text.h"
#include "core/PlatformApi.h"
#include "core/Reception.h"
#include "core/Session.h"
#include "core/SmsTemplates.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/RegionCombo.h"
#include "gui/Responsive.h"
#include "gui/TakeFilterCombos.h"
#include "reception/CodePollingWorker.h"
#include "reception/LocationLookupWorker.h"
#include "reception/ReceiveFavouritesLoader.h"
#include "reception/TakeNumbersWorker.h"
#include "ui_ReceivePage.h"

namespace velquin::reception {

namespace {

constexpr std::chrono::milliseconds kReleasePause{200};
constexpr std::chrono::milliseconds kSearchSettle{300};

}  // namespace

ReceivePage::ReceivePage(Session& session, QWidget* parent)
    : gui::Page(parent),
      m_session(session),
      m_ui(std::make_unique<Ui::ReceivePage>()),
      m_noHook(std::make_unique<ForwardingHook>()) {
    m_hook = m_noHook.get();
    buildControls();
    wire();
    m_take = std::make_unique<TakeNumbersWorker>(*this);
    m_polling = std::make_unique<CodePollingWorker>(*this);
    m_location = std::make_unique<LocationLookupWorker>(*this);
    m_favourites = std::make_unique<ReceiveFavouritesLoader>(*this);
}

ReceivePage::~ReceivePage() {
    m_favourites->stop();
    m_take->stop();
    m_location->stop();
    m_polling->stop();
}

void ReceivePage::buildControls() {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ReceivePage"));
    m_c.projects = m_ui->组合框_取号_项目列表;
    m_c.keyword = m_ui->编辑框1;
    m_c.search = m_ui->按钮;
    m_c.refresh = m_ui->按钮_取号刷新;
    m_c.templateBox = m_ui->编辑框2;
    m_c.carrier = m_ui->组合框_运营商;
    m_c.region = m_ui->组合框_地区;
    m_c.card = m_ui->组合框_卡型;
    m_c.count = m_ui->编辑框_取号_获取数量;
    m_c.take = m_ui->按钮_取号_获取号码;
    m_c.releaseAll = m_ui->按钮_取号全部释放;
    m_c.blacklistAll = m_ui->按钮_取号_全部加黑;
    m_c.specified = m_ui->编辑框_取号_指定;
    m_c.takeSpecified = m_ui->按钮_取号_指定;
    m_c.noFilter = m_ui->选择框_取号_不过滤;
    m_c.list = m_ui->超级列表框_取码_列表框;
    m_c.progress = m_ui->透明标签_取号_状态提示;
    m_c.takenBuffer = m_ui->编辑框6;

    // The progress text is drawn over the list and lets clicks through to it.
    m_c.progress->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_c.progress->raise();
    m_ui->透明标签5->setUrl(QString::fromStdString(m_session.config.forumUrl));

    m_c.menu = new QMenu(QStringLiteral("取号功能"), m_c.list);
    m_c.menu->setObjectName(QStringLiteral("取号功能"));
    const QString items[] = {
        QStringLiteral("复制手机号码(A)"), QStringLiteral("复制验证码(B)"), QStringLiteral("复制全部手机号码(D)"),
        QStringLiteral("复制短信内容(C)"), QStringLiteral("再次使用号码"),  QStringLiteral("释放号码"),
        QStringLiteral("拉黑号码")};
    int command = 0;
    for (const QString& item : items) {
        QAction* action = m_c.menu->addAction(item);
        const auto which = static_cast<NumberCommand>(command++);
        connect(action, &QAction::triggered, this, [this, which] { runCommand(which); });
    }
}

void ReceivePage::wire() {
    connect(m_c.take, &QPushButton::clicked, this, &ReceivePage::takeBatch);
    connect(m_c.takeSpecified, &QPushButton::clicked, this, &ReceivePage::takeSpecified);
    connect(m_c.releaseAll, &QPushButton::clicked, this, [this] { releaseAll(false); });
    connect(m_c.blacklistAll, &QPushButton::clicked, this, [this] { releaseAll(true); });
    connect(m_c.noFilter, &QCheckBox::clicked, this, [this](bool ticked) { m_loop = ticked ? "2" : "1"; });
    connect(m_c.search, &QPushButton::clicked, this, &ReceivePage::search);
    connect(m_c.refresh, &QPushButton::clicked, this, &ReceivePage::loadFavourites);
    connect(m_c.projects, &QComboBox::activated, this, &ReceivePage::showTemplateOf);
    connect(m_c.list, &QTreeWidget::customContextMenuRequested, this, &ReceivePage::openMenuAt);
    connect(m_c.list, &QTreeWidget::itemDoubleClicked, this, [this] { copyOnDoubleClick(); });
}

QAction* ReceivePage::commandAction(NumberCommand command) const {
    const auto actions = m_c.menu->actions();
    const auto at = static_cast<qsizetype>(command);
    return at < actions.size() ? actions[at] : nullptr;
}

void ReceivePage::setForwardingHook(ForwardingHook* hook) {
    m_hook = hook ? hook : m_noHook.get();
}

ForwardingHook& ReceivePage::forwardingHook() const {
    return *m_hook;
}

void ReceivePage::addForwardingArea(QWidget* area, QPoint place) {
    area->setParent(this);
    area->move(place);
    area->stackUnder(m_ui->透明标签5);  // the forum link stays clickable where the two overlap
    area->show();
}

void ReceivePage::firstActivation() {
    setStartValues();
    startCodePolling();
    startLocationLookup();
    loadFavourites();
}

void ReceivePage::setStartValues() {
    m_loop = "1";
    gui::fillRegionCombo(m_c.region);
}

void ReceivePage::startCodePolling() {
    m_polling->start();
}

void ReceivePage::startLocationLookup() {
    m_location->start();
}

void ReceivePage::loadFavourites() {
    m_favourites->start();
}

bool ReceivePage::favouritesLoading() const {
    return m_favourites->isRunning();
}

std::string ReceivePage::currentProjectItem() const {
    return gui::toGbk(m_c.projects->currentText());
}

void ReceivePage::setTakeButtonsEnabled(bool enabled) {
    for (QPushButton* button : {m_c.take, m_c.takeSpecified, m_c.blacklistAll, m_c.releaseAll})
        button->setEnabled(enabled);
}

void ReceivePage::showProgress(bool releasing) {
    m_c.progress->setText(releasing ? QStringLiteral("正在释放当前列表手机号码中请稍候..") : QString());
}

bool ReceivePage::takeRunning() const {
    return m_take->isRunning();
}

std::vector<ListedNumber> ReceivePage::listedNumbers() const {
    std::vector<ListedNumber> rows;
    rows.reserve(static_cast<std::size_t>(m_c.list->count()));
    for (int row = 0; row < m_c.list->count(); ++row)
        rows.push_back({m_c.list->keyAt(row), m_c.list->cell(row, colProjectId)});
    return rows;
}

int ReceivePage::rowCount() const {
    return m_c.list->count();
}

std::optional<PolledRow> ReceivePage::polledRow(int row) const {
    if (row < 0 || row >= m_c.list->count()) return std::nullopt;
    return PolledRow{currentProjectItem(), m_c.list->keyAt(row), m_c.list->cell(row, colStatus),
                     m_c.list->cell(row, colTakeTime)};
}

std::vector<RowKey> ReceivePage::rowsWithoutProvince() const {
    std::vector<RowKey> keys;
    for (int row = 0; row < m_c.list->count(); ++row) {
        RowKey key = m_c.list->keyAt(row);
        if (!key.number.empty() && m_c.list->cell(row, colLocation).empty()) keys.push_back(std::move(key));
    }
    return keys;
}

void ReceivePage::writeProvince(const RowKey& key, const std::string& province) {
    const int row = m_c.list->indexOf(key);
    if (row >= 0 && m_c.list->cell(row, colLocation).empty()) m_c.list->setCell(row, colLocation, province);
}

bool ReceivePage::writeCell(const RowKey& key, int column, const std::string& gbkText) {
    return m_c.list->setCell(key, column, gbkText);
}

void ReceivePage::giveUpRow(const RowKey& key, const std::string& takeTimeRead) {
    const int at = m_c.list->indexOf(key);
    if (at >= 0 && m_c.list->cell(at, colTakeTime) == takeTimeRead) m_c.list->setCell(at, colStatus, givenUpStatus());
}

std::optional<ArrivedSms> ReceivePage::recordPoll(const RowKey& key, const PollReply& poll) {
    const int at = m_c.list->indexOf(key);
    if (at < 0) return std::nullopt;  // removed or reused for another number meanwhile: dropped
    m_c.list->setCell(at, colStatus, poll.status);
    if (poll.kind != PollReply::Kind::arrived) return std::nullopt;
    m_c.list->setCell(at, colSms, poll.sms);
    m_c.list->setCell(at, colCode, poll.code);
    const std::string projectId = m_c.list->cell(at, colProjectId);
    const std::string item = currentProjectItem();
    const bool chosen = std::to_string(projectIdOfItem(item)) == projectId;
    emit codeArrived(gui::fromGbk(chosen ? item : projectId), gui::fromGbk(key.number), gui::fromGbk(poll.code));
    return ArrivedSms{at + 1, m_c.list->cell(at, colSerial), poll.extra, poll.sms, poll.code};
}

BatchSettings ReceivePage::finishRelease() {
    m_c.list->removeAll();
    showProgress(false);
    m_c.specified->clear();
    return BatchSettings{gui::takeFiltersOf(m_c.carrier, m_c.region, m_c.card, m_loop),
                         text::toInt(gui::toGbk(m_c.count->text()))};
}

void ReceivePage::appendTaken(const std::string& line, const std::string& number, const std::string& takeTime,
                              const std::string& projectId) {
    m_c.takenBuffer->moveCursor(QTextCursor::End);
    m_c.takenBuffer->insertPlainText(gui::fromGbk(line));
    m_c.list->append(number, takeTime, projectId);
}

bool ReceivePage::showRefusalIfNothingTaken(const std::string& message) {
    if (m_c.list->count() > 0) return false;
    gui::Messages::info(window(), gui::fromGbk(message));
    return true;
}

void ReceivePage::setProjectItems(const std::vector<std::string>& items) {
    for (const std::string& item : items) m_c.projects->addItem(gui::fromGbk(item));
    m_c.projects->setCurrentIndex(0);
}

void ReceivePage::clearProjectItems() {
    m_c.projects->clear();
}

void ReceivePage::setWindowEnabled(bool enabled) {
    window()->setEnabled(enabled);
}

// ---- taking ------------------------------------------------------------------------------------

void ReceivePage::takeBatch() {
    if (text::toInt(gui::toGbk(m_c.count->text())) > TakeNumbersWorker::kMostPerBatch) {
        gui::Messages::info(window(), QStringLiteral("一次最多只能取16个号码"));
        return;
    }
    // Disabled here, at the click, so that no second click can start a second batch.
    m_c.takenBuffer->clear();
    setTakeButtonsEnabled(false);
    m_take->start();
}

void ReceivePage::takeSpecified() {
    setTakeButtonsEnabled(false);
    const std::string item = currentProjectItem();
    const std::string number = gui::toGbk(m_c.specified->text());
    if (isWorkableProjectItem(item) && !number.empty()) {
        const std::string projectId = std::to_string(projectIdOfItem(item));
        releaseListHere(false);
        const TakeReply take = gui::runResponsive([&] {
            ApiClient client;
            return api::takeSpecifiedNumber(client, m_session, projectId, number);
        });
        if (take.kind == TakeReply::Kind::refused) {
            gui::Messages::info(window(), gui::fromGbk(take.message));
        } else if (take.kind == TakeReply::Kind::taken) {
            m_c.list->append(take.number, formatTakeTime(m_session.clock ? m_session.clock->now() : localNow()),
                             projectId);
        }
    }
    setTakeButtonsEnabled(true);
}

void ReceivePage::releaseListHere(bool blacklist) {
    showProgress(true);
    ApiClient client;
    for (const ListedNumber& listed : listedNumbers()) {
        gui::runResponsive([&] { releaseOrBlacklist(client, blacklist, listed.projectId, listed.key.number); });
        gui::waitResponsive(*m_session.clock, kReleasePause);
    }
    m_c.list->removeAll();
    showProgress(false);
}

// ---- commands on numbers -----------------------------------------------------------------------

void ReceivePage::releaseAll(bool blacklist) {
    if (!gui::Messages::confirm(window(), blacklist ? QStringLiteral("拉黑号码") : QStringLiteral("释放号码"))) return;
    setTakeButtonsEnabled(false);
    releaseListHere(blacklist);
    setTakeButtonsEnabled(true);
}

void ReceivePage::openMenuAt(const QPoint& position) {
    if (!opensNumberMenu(currentProjectItem())) return;
    m_c.menu->popup(m_c.list->viewport()->mapToGlobal(position));
}

void ReceivePage::runCommand(NumberCommand command) {
    switch (command) {
        case NumberCommand::copyNumber:
            return copySelectedCell(colNumber);
        case NumberCommand::copyCode:
            return copySelectedCell(colCode);
        case NumberCommand::copyAllNumbers:
            return copyAllNumbers();
        case NumberCommand::copySms:
            return copySelectedCell(colSms);
        case NumberCommand::reuse:
            return reuseSelected();
        case NumberCommand::release:
            return releaseSelected(false);
        case NumberCommand::blacklist:
            return releaseSelected(true);
    }
}

void ReceivePage::releaseOrBlacklist(ApiClient& client, bool blacklist, const std::string& projectId,
                                     const std::string& number) const {
    if (blacklist) {
        api::blacklistNumber(client, m_session, projectId, number);
    } else {
        api::releaseNumber(client, m_session, projectId, number);
    }
}

void ReceivePage::setClipboard(const std::string& gbkText) const {
    QGuiApplication::clipboard()->setText(gui::fromGbk(gbkText));
}

void ReceivePage::copySelectedCell(int column) {
    if (!opensNumberMenu(currentProjectItem())) return;
    setClipboard(m_c.list->cell(m_c.list->selectedRow(), column));
}

void ReceivePage::copyAllNumbers() {
    std::string all;
    for (int row = 0; row < m_c.list->count(); ++row) {
        const std::string number = m_c.list->cell(row, colNumber);
        if (!number.empty()) all += number + "\r\n";
    }
    if (!all.empty()) setClipboard(all);
}

void ReceivePage::copyOnDoubleClick() {
    const int row = m_c.list->selectedRow();
    const std::string code = m_c.list->cell(row, colCode);
    setClipboard(code.empty() ? m_c.list->cell(row, colNumber) : code);
}

void ReceivePage::reuseSelected() {
    const std::string item = currentProjectItem();
    if (!isWorkableProjectItem(item)) return;
    const RowKey key = m_c.list->keyAt(m_c.list->selectedRow());
    if (key.number.empty()) return;
    setWindowEnabled(false);
    const TakeReply take = gui::runResponsive([&] {
        ApiClient client;
        return api::takeSpecifiedNumber(client, m_session, std::to_string(projectIdOfItem(item)), key.number);
    });
    // Enabled before any box, which a disabled owner would disable too.
    setWindowEnabled(true);
    if (take.kind == TakeReply::Kind::refused) {
        gui::Messages::info(window(), gui::fromGbk(take.message));
    } else if (take.kind == TakeReply::Kind::taken) {
        // The row as it was asked for; a take that emptied the list meanwhile leaves nothing to revive.
        const int row = m_c.list->indexOf(key);
        if (row >= 0) {
            m_c.list->setCell(row, colNumber, take.number);
            m_c.list->setCell(row, colStatus, waitingStatus());
            m_c.list->setCell(row, colTakeTime, formatTakeTime(m_session.clock ? m_session.clock->now() : localNow()));
        }
    }
}

void ReceivePage::releaseSelected(bool blacklist) {
    if (!gui::Messages::confirm(window(), blacklist ? QStringLiteral("拉黑号码") : QStringLiteral("释放号码"))) return;
    const int selected = m_c.list->selectedRow();
    const RowKey key = m_c.list->keyAt(selected);
    const std::string projectId = m_c.list->cell(selected, colProjectId);
    gui::runResponsive([&] {
        ApiClient client;
        releaseOrBlacklist(client, blacklist, projectId, key.number);
    });
    m_c.list->removeAt(m_c.list->indexOf(key));
}

// ---- project choice ----------------------------------------------------------------------------

void ReceivePage::search() {
    const std::string keyword = text::removeSpaces(gui::toGbk(m_c.keyword->text()));
    if (keyword.empty()) {
        gui::Messages::info(window(), QStringLiteral("请输入项目ID或关键字"));
        return;
    }
    m_c.projects->clear();
    setWindowEnabled(false);
    gui::waitResponsive(*m_session.clock, kSearchSettle);
    const auto projects = gui::runResponsive([&] {
        ApiClient client;
        return api::listProjects(client, m_session, keyword);
    });
    setProjectItems(receiveSearchItems(projects));
    setWindowEnabled(true);
}

void ReceivePage::showTemplateOf(int item) {
    const std::string key = templateKeyOfItem(gui::toGbk(m_c.projects->itemText(item)));
    // The query keeps the window painting, like every request of a handler.
    const auto templates = gui::runResponsive(
        [connection = m_session.databaseConnection, &key] { return readSmsTemplates(connection, key); });
    for (const std::string& text : templates)
        m_c.templateBox->setPlainText(text.empty() ? QStringLiteral("没有获取到内容") : gui::fromGbk(text));
}

}  // namespace velquin::reception
