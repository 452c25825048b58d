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
#include "core/ReceiveRules.h"
#include "core/Session.h"
#include "core/SmsTemplates.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/NumberCommands.h"
#include "gui/ProjectChooser.h"
#include "gui/RegionCombo.h"
#include "gui/Responsive.h"
#include "gui/TakeFilterCombos.h"
#include "gui/WindowBusy.h"
#include "reception/CodePollingWorker.h"
#include "reception/LocationLookupWorker.h"
#include "reception/NumberBoard.h"
#include "reception/NumberList.h"
#include "reception/TakeNumbersWorker.h"
#include "ui_ReceivePage.h"

namespace velquin::reception {

namespace {

constexpr std::chrono::milliseconds kReleasePause{200};

gui::ProjectChooserRules receiveProjectRules() {
    gui::ProjectChooserRules rules;
    rules.favouritesForm = api::FavouritesForm::plain;
    rules.fromFavourites = [](const CatalogueRecords& records) {
        return ProjectListing{receiveFavouriteItems(records), {}, {}, false};
    };
    rules.fromSearch = [](const CatalogueRecords& records) {
        return ProjectListing{receiveSearchItems(records), {}, {}, false};
    };
    rules.searchSettle = std::chrono::milliseconds(300);
    return rules;
}

}  // namespace

ReceivePage::ReceivePage(Session& session, DatabaseConnection* templates, QWidget* parent)
    : gui::Page(parent),
      m_session(session),
      m_templates(templates),
      m_ui(std::make_unique<Ui::ReceivePage>()),
      m_board(std::make_unique<NumberBoard>()) {
    buildControls();
    m_chooser = std::make_unique<gui::ProjectChooser>(
        session, receiveProjectRules(),
        gui::ProjectChooserControls{m_controls.projects, m_controls.keyword, m_controls.search, m_controls.refresh},
        this);
    bindBoard();
    wire();
    m_take = std::make_unique<TakeNumbersWorker>(session, *m_board);
    m_polling = std::make_unique<CodePollingWorker>(session, *m_board);
    m_location = std::make_unique<LocationLookupWorker>(session, *m_board);
}

ReceivePage::~ReceivePage() {
    m_chooser->stop();
    m_take->stop();
    m_location->stop();
    m_polling->stop();
}

void ReceivePage::buildControls() {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ReceivePage"));
    m_controls.projects = m_ui->组合框_取号_项目列表;
    m_controls.keyword = m_ui->编辑框1;
    m_controls.search = m_ui->按钮;
    m_controls.refresh = m_ui->按钮_取号刷新;
    m_controls.templateBox = m_ui->编辑框2;
    m_controls.carrier = m_ui->组合框_运营商;
    m_controls.region = m_ui->组合框_地区;
    m_controls.card = m_ui->组合框_卡型;
    m_controls.count = m_ui->编辑框_取号_获取数量;
    m_controls.take = m_ui->按钮_取号_获取号码;
    m_controls.releaseAll = m_ui->按钮_取号全部释放;
    m_controls.blacklistAll = m_ui->按钮_取号_全部加黑;
    m_controls.specified = m_ui->编辑框_取号_指定;
    m_controls.takeSpecified = m_ui->按钮_取号_指定;
    m_controls.noFilter = m_ui->选择框_取号_不过滤;
    m_controls.copyCodes = m_ui->选择框_取号_自动复制;
    m_controls.list = m_ui->超级列表框_取码_列表框;
    m_controls.progress = m_ui->透明标签_取号_状态提示;
    m_controls.takenBuffer = m_ui->编辑框6;

    // The progress text is drawn over the list and lets clicks through to it.
    m_controls.progress->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_controls.progress->raise();
    m_ui->透明标签5->setUrl(QString::fromStdString(m_session.config.forumUrl));

    m_controls.menu = new QMenu(QStringLiteral("取号功能"), m_controls.list);
    m_controls.menu->setObjectName(QStringLiteral("取号功能"));
    const QString items[] = {
        QStringLiteral("复制手机号码(A)"), QStringLiteral("复制验证码(B)"), QStringLiteral("复制全部手机号码(D)"),
        QStringLiteral("复制短信内容(C)"), QStringLiteral("再次使用号码"),  QStringLiteral("释放号码"),
        QStringLiteral("拉黑号码")};
    int command = 0;
    for (const QString& item : items) {
        QAction* action = m_controls.menu->addAction(item);
        const auto which = static_cast<NumberCommand>(command++);
        connect(action, &QAction::triggered, this, [this, which] { runCommand(which); });
    }
}

void ReceivePage::bindBoard() {
    NumberBoard& board = *m_board;
    m_controls.list->setBoard(&board);
    board.setProjectItem(gui::toGbk(m_controls.projects->currentText()));
    connect(m_controls.projects, &QComboBox::currentTextChanged, &board,
            [&board](const QString& text) { board.setProjectItem(gui::toGbk(text)); });
    connect(m_controls.noFilter, &QCheckBox::clicked, &board, [&board](bool ticked) { board.setUnfiltered(ticked); });
    m_controls.copyCodes->setChecked(m_session.config.copyCodes);
    board.setCopyCodes(m_session.config.copyCodes);
    connect(m_controls.copyCodes, &QCheckBox::toggled, &board, [&board](bool ticked) { board.setCopyCodes(ticked); });
    connect(&board, &NumberBoard::copyCode, this,
            [](const QString& code) { QGuiApplication::clipboard()->setText(code); });
    board.setBatchSettingsReader([this] {
        return BatchSettings{
            gui::takeFiltersOf(m_controls.carrier, m_controls.region, m_controls.card, m_board->loopValue()),
            text::toInt(gui::toGbk(m_controls.count->text()))};
    });
    connect(&board, &NumberBoard::releasingChanged, this, [this](bool releasing) {
        m_controls.progress->setText(releasing ? QStringLiteral("正在释放当前列表手机号码中请稍候..") : QString());
    });
    connect(&board, &NumberBoard::takeEnabledChanged, this, [this](bool enabled) {
        for (QPushButton* button :
             {m_controls.take, m_controls.takeSpecified, m_controls.blacklistAll, m_controls.releaseAll})
            button->setEnabled(enabled);
    });
    connect(&board, &NumberBoard::takenLine, this, [this](const QString& line) {
        m_controls.takenBuffer->moveCursor(QTextCursor::End);
        m_controls.takenBuffer->insertPlainText(line);
    });
    connect(&board, &NumberBoard::batchReleased, m_controls.specified, &QLineEdit::clear);
    connect(&board, &NumberBoard::refused, this,
            [this](const QString& message) { gui::Messages::info(window(), message); });
    connect(&board, &NumberBoard::codeArrived, this, &ReceivePage::codeArrived);
}

void ReceivePage::wire() {
    connect(m_controls.take, &QPushButton::clicked, this, &ReceivePage::takeBatch);
    connect(m_controls.takeSpecified, &QPushButton::clicked, this, &ReceivePage::takeSpecified);
    connect(m_controls.releaseAll, &QPushButton::clicked, this, [this] { releaseAll(false); });
    connect(m_controls.blacklistAll, &QPushButton::clicked, this, [this] { releaseAll(true); });
    connect(m_controls.projects, &QComboBox::activated, this, &ReceivePage::showTemplateOf);
    connect(m_controls.list, &QWidget::customContextMenuRequested, this, &ReceivePage::openMenuAt);
    connect(m_controls.list, &QAbstractItemView::doubleClicked, this, [this] { copyOnDoubleClick(); });
}

QAction* ReceivePage::commandAction(NumberCommand command) const {
    const auto actions = m_controls.menu->actions();
    const auto at = static_cast<qsizetype>(command);
    return at < actions.size() ? actions[at] : nullptr;
}

void ReceivePage::setForwardingHook(ForwardingHook* hook) {
    m_board->setForwardingHook(hook);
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
    m_chooser->loadFavourites();
}

void ReceivePage::setStartValues() {
    m_board->setUnfiltered(false);
    gui::fillRegionCombo(m_controls.region);
}

void ReceivePage::startCodePolling() {
    m_polling->start();
}

void ReceivePage::startLocationLookup() {
    m_location->start();
}

bool ReceivePage::takeRunning() const {
    return m_take->isRunning();
}

// ---- taking ------------------------------------------------------------------------------------

void ReceivePage::takeBatch() {
    if (text::toInt(gui::toGbk(m_controls.count->text())) > TakeNumbers::kMostPerBatch) {
        gui::Messages::info(window(), QStringLiteral("一次最多只能取16个号码"));
        return;
    }
    // Disabled here, at the click, so that no second click can start a second batch.
    m_controls.takenBuffer->clear();
    m_board->setTakeEnabled(false);
    m_take->restart();
}

void ReceivePage::takeSpecified() {
    m_board->setTakeEnabled(false);
    const std::string item = m_board->projectItem();
    const std::string number = gui::toGbk(m_controls.specified->text());
    if (isWorkableProjectItem(item) && !number.empty()) {
        const std::string projectId = std::to_string(projectIdOfItem(item));
        releaseList(false);
        const TakeReply take = gui::runResponsive([&] {
            ApiClient client;
            return api::takeSpecifiedNumber(client, m_session, projectId, number);
        });
        if (take.kind == TakeReply::Kind::refused) {
            gui::Messages::info(window(), gui::fromGbk(take.message));
        } else if (take.kind == TakeReply::Kind::taken) {
            m_board->append(take.number, gui::takeTimeNow(m_session), projectId);
        }
    }
    m_board->setTakeEnabled(true);
}

void ReceivePage::releaseList(bool blacklist) {
    m_board->setReleasing(true);
    ApiClient client;
    for (const ListedNumber& listed : m_board->listedNumbers()) {
        gui::runResponsive(
            [&] { gui::releaseOrBlacklist(client, m_session, blacklist, listed.projectId, listed.key.number); });
        gui::waitResponsive(*m_session.clock, kReleasePause);
    }
    m_board->removeAll();
    m_board->setReleasing(false);
}

// ---- commands on numbers -----------------------------------------------------------------------

void ReceivePage::releaseAll(bool blacklist) {
    if (!gui::confirmRelease(window(), blacklist)) return;
    m_board->setTakeEnabled(false);
    releaseList(blacklist);
    m_board->setTakeEnabled(true);
}

void ReceivePage::openMenuAt(const QPoint& position) {
    if (!opensNumberMenu(m_board->projectItem())) return;
    m_controls.menu->popup(m_controls.list->viewport()->mapToGlobal(position));
}

void ReceivePage::runCommand(NumberCommand command) {
    switch (command) {
        case NumberCommand::copyNumber:
            return copySelectedCell(colNumber);
        case NumberCommand::copyCode:
            return copySelectedCell(colCode);
        case NumberCommand::copyAllNumbers:
            if (const std::string all = m_board->allNumbers(); !all.empty())
                QGuiApplication::clipboard()->setText(gui::fromGbk(all));
            return;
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

void ReceivePage::copySelectedCell(int column) {
    if (!opensNumberMenu(m_board->projectItem())) return;
    QGuiApplication::clipboard()->setText(gui::fromGbk(m_board->cell(m_controls.list->selectedRow(), column)));
}

void ReceivePage::copyOnDoubleClick() {
    const int row = m_controls.list->selectedRow();
    const std::string code = m_board->cell(row, colCode);
    QGuiApplication::clipboard()->setText(gui::fromGbk(code.empty() ? m_board->cell(row, colNumber) : code));
}

void ReceivePage::reuseSelected() {
    const std::string item = m_board->projectItem();
    if (!isWorkableProjectItem(item)) return;
    const RowKey key = m_board->keyAt(m_controls.list->selectedRow());
    if (key.number.empty()) return;
    const TakeReply take = [&] {
        // Usable again before any box, which a disabled owner would disable too.
        const gui::WindowBusy busy(window());
        return gui::runResponsive([&] {
            ApiClient client;
            return api::takeSpecifiedNumber(client, m_session, std::to_string(projectIdOfItem(item)), key.number);
        });
    }();
    if (take.kind == TakeReply::Kind::refused) {
        gui::Messages::info(window(), gui::fromGbk(take.message));
    } else if (take.kind == TakeReply::Kind::taken) {
        // The row as it was asked for; a take that emptied the list meanwhile leaves nothing to revive.
        m_board->revive(key, take.number, gui::takeTimeNow(m_session));
    }
}

void ReceivePage::releaseSelected(bool blacklist) {
    if (!gui::confirmRelease(window(), blacklist)) return;
    const int selected = m_controls.list->selectedRow();
    const RowKey key = m_board->keyAt(selected);
    const std::string projectId = m_board->cell(selected, colProjectId);
    gui::releaseOrBlacklistNow(m_session, blacklist, projectId, key.number);
    m_board->removeAt(m_board->indexOf(key));
}

// ---- project choice ----------------------------------------------------------------------------

void ReceivePage::showTemplateOf(int item) {
    const std::string key = templateKeyOfItem(gui::toGbk(m_controls.projects->itemText(item)));
    // The query keeps the window painting, like every request of a handler.
    const auto templates =
        gui::runResponsive([connection = m_templates, &key] { return readSmsTemplates(connection, key); });
    for (const std::string& text : templates)
        m_controls.templateBox->setPlainText(text.empty() ? QStringLiteral("没有获取到内容") : gui::fromGbk(text));
}

}  // namespace velquin::reception
