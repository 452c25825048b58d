#include "sending/SendPage.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "base/Text.h"
#include "core/PlatformApi.h"
#include "core/Segment.h"
#include "core/Session.h"
#include "desks/NumberCommands.h"
#include "desks/ProjectChooser.h"
#include "desks/TakeChoice.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/RegionCombo.h"
#include "gui/Responsive.h"
#include "gui/WindowBusy.h"
#include "sending/SendBoard.h"
#include "sending/SendResultPollingWorker.h"
#include "ui_SendPage.h"

namespace velquin::sending {

namespace {

constexpr std::chrono::milliseconds kSettle{300};
constexpr std::chrono::milliseconds kSearchSettle{100};

std::string textOf(const QLineEdit* box) {
    return gui::toGbk(box->text());
}
std::string textOf(const QPlainTextEdit* box) {
    return gui::toGbk(box->toPlainText());
}

desks::ProjectChooserRules sendProjectRules() {
    desks::ProjectChooserRules rules;
    rules.tab = NumberTab::send;
    rules.favouritesForm = api::FavouritesForm::sendTab;
    rules.searchSettle = kSearchSettle;
    return rules;
}

}  // namespace

SendPage::SendPage(Session& session, QWidget* parent)
    : gui::Page(parent),
      m_session(session),
      m_ui(std::make_unique<Ui::SendPage>()),
      m_board(std::make_unique<SendBoard>()) {
    buildControls();
    m_chooser = std::make_unique<desks::ProjectChooser>(
        session, sendProjectRules(),
        desks::ProjectChooserControls{m_controls.projects, m_controls.keyword, m_controls.search, m_controls.refresh},
        this);
    connect(m_chooser.get(), &desks::ProjectChooser::clearing, this, [this] { m_names.clear(); });
    connect(m_chooser.get(), &desks::ProjectChooser::listed, this, &SendPage::showListing);
    bindBoard();
    wire();
    m_polling = std::make_unique<SendResultPollingWorker>(session, *m_board);
}

SendPage::~SendPage() {
    m_chooser->stop();
    m_polling->stop();
}

void SendPage::buildControls() {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("SendPage"));
    m_controls.projects = m_ui->组合框_发短信_项目列表;
    m_controls.keyword = m_ui->编辑框3;
    m_controls.search = m_ui->按钮4;
    m_controls.refresh = m_ui->按钮_发短信刷新;
    m_controls.noFilter = m_ui->选择框_发短信_不过滤;
    m_controls.carrier = m_ui->组合框_运营商1;
    m_controls.region = m_ui->组合框_地区1;
    m_controls.card = m_ui->组合框_卡型1;
    m_controls.number = m_ui->编辑框_发短信_获取号码;
    m_controls.take = m_ui->按钮_发短信_获取号码;
    m_controls.copyNumber = m_ui->按钮_发短信_复制手机号码;
    m_controls.blacklist = m_ui->按钮_发短信_全部加黑;
    m_controls.release = m_ui->按钮_发短信_全部释放;
    m_controls.specified = m_ui->编辑框_发短信_指定;
    m_controls.takeSpecified = m_ui->按钮_发短信_指定;
    m_controls.sendNumbers = m_ui->组合框_发送号码;
    m_controls.content = m_ui->编辑框_发短信_发送内容;
    m_controls.submit = m_ui->按钮_发短信_提交发短信内容;
    m_controls.sms = m_ui->编辑框_发短信_短信内容;
    m_controls.copySms = m_ui->按钮_发短信_复制短信;
    m_controls.location = m_ui->透明标签_发短信_号码所属;
    m_controls.result = m_ui->透明标签40;
    m_controls.takeTime = m_ui->编辑框_发短信_取号时间;
    m_controls.status = m_ui->编辑框_发短信_取码状态;

    // The province is drawn over the SMS box and lets clicks through to it.
    m_controls.location->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_controls.location->raise();
}

void SendPage::bindBoard() {
    SendBoard& board = *m_board;
    desks::bindTakeChoice(
        m_filters, {m_controls.projects, m_controls.noFilter, m_controls.carrier, m_controls.region, m_controls.card},
        this);
    board.setProjectItem(gui::toGbk(m_controls.projects->currentText()));
    connect(m_controls.projects, &QComboBox::currentTextChanged, &board,
            [&board](const QString& text) { board.setProjectItem(gui::toGbk(text)); });
    connect(m_controls.noFilter, &QCheckBox::clicked, &board, [&board](bool ticked) { board.setUnfiltered(ticked); });
    // What the user types into a box is the board's too.
    const std::pair<QLineEdit*, SendField> edits[] = {{m_controls.number, SendField::number},
                                                      {m_controls.takeTime, SendField::takeTime},
                                                      {m_controls.status, SendField::status}};
    for (const auto& [box, field] : edits)
        connect(box, &QLineEdit::textChanged, &board,
                [&board, field = field](const QString& text) { board.set(field, gui::toGbk(text)); });
    connect(m_controls.sms, &QPlainTextEdit::textChanged, &board,
            [this] { m_board->set(SendField::sms, textOf(m_controls.sms)); });
    connect(&board, &SendBoard::changed, this, [this](SendField field) {
        const QString text = gui::fromGbk(m_board->get(field));
        switch (field) {
            case SendField::number:
                if (textOf(m_controls.number) != m_board->get(field)) m_controls.number->setText(text);
                return;
            case SendField::takeTime:
                if (textOf(m_controls.takeTime) != m_board->get(field)) m_controls.takeTime->setText(text);
                return;
            case SendField::status:
                if (textOf(m_controls.status) != m_board->get(field)) m_controls.status->setText(text);
                return;
            case SendField::sms:
                if (textOf(m_controls.sms) != m_board->get(field)) m_controls.sms->setPlainText(text);
                return;
            case SendField::location:
                m_controls.location->setText(text);
                return;
            case SendField::result:
                m_controls.result->setText(text);
                return;
        }
    });
    connect(&board, &SendBoard::sendResultFinal, this, &SendPage::sendResultFinal);
    connect(&board, &SendBoard::secondsLeftChanged, this, [this] {
        const auto left = m_board->secondsLeft();
        m_controls.takeTime->setToolTip(left ? QStringLiteral("剩余 %1 秒").arg(*left) : QString());
    });
}

void SendPage::wire() {
    connect(m_controls.projects, &QComboBox::activated, this, &SendPage::chooseProject);
    connect(m_controls.take, &QPushButton::clicked, this, &SendPage::take);
    connect(m_controls.takeSpecified, &QPushButton::clicked, this, &SendPage::takeSpecified);
    connect(m_controls.submit, &QPushButton::clicked, this, &SendPage::submit);
    connect(m_controls.release, &QPushButton::clicked, this, [this] { releaseNumber(false); });
    connect(m_controls.blacklist, &QPushButton::clicked, this, [this] { releaseNumber(true); });
    connect(m_controls.copyNumber, &QPushButton::clicked, this, &SendPage::copyNumber);
    connect(m_controls.copySms, &QPushButton::clicked, this, &SendPage::copySms);
}

void SendPage::firstActivation() {
    setStartValues();
    startResultPolling();
    m_chooser->loadFavourites();
}

void SendPage::setStartValues() {
    m_board->setUnfiltered(false);
    gui::fillRegionCombo(m_controls.region);
}

void SendPage::startResultPolling() {
    m_polling->start();
}

void SendPage::showListing(const ProjectListing& listing) {
    m_names = listing.names;
    if (listing.listed) {
        m_controls.sendNumbers->clear();
        for (const std::string& number : listing.sendNumbers) m_controls.sendNumbers->addItem(gui::fromGbk(number));
    }
    if (m_controls.sendNumbers->count() > 0) m_controls.sendNumbers->setCurrentIndex(0);
}

// ---- project choice ----------------------------------------------------------------------------

void SendPage::chooseProject(int item) {
    const std::string name = displayNameOfSendItem(gui::toGbk(m_controls.projects->itemText(item)));
    if (name.empty()) return;
    m_controls.sendNumbers->clear();
    for (const std::string& number : sendNumbersForChoice(m_names, name))
        m_controls.sendNumbers->addItem(gui::fromGbk(number));
    if (m_controls.sendNumbers->count() > 0) m_controls.sendNumbers->setCurrentIndex(0);
}

// ---- taking ------------------------------------------------------------------------------------

void SendPage::clearForTake(bool keepNumber) {
    m_board->clearForTake(keepNumber);
    m_controls.content->clear();
}

bool SendPage::takeWith(const std::string& projectId, const std::string* phone, std::string& refusal) {
    api::TakeFilters filters = m_filters.filters;
    filters.loop = m_board->loopValue();
    // The raw reply: a refusal is shown whole, status field included.
    const std::string reply = gui::runResponsive([&] {
        ApiClient client;
        const auto request = phone ? api::takeNumberRequest(m_session, projectId, filters, std::string_view(*phone))
                                   : api::takeNumberRequest(m_session, projectId, filters);
        return api::send(client, request).text;
    });
    const TakeReply take = parseTakeReply(reply);
    if (take.kind == TakeReply::Kind::refused) refusal = reply;
    if (take.kind != TakeReply::Kind::taken) return false;

    m_board->set(SendField::number, take.number);
    const std::string province = gui::runResponsive([&] {
        ApiClient client(m_session.config.segmentCaFile);
        return lookUpProvince(client, m_session.config.segmentHostGbk(), take.number);
    });
    m_board->showTaken(take.number, province, desks::takeTimeNow(m_session));
    return true;
}

void SendPage::take() {
    clearForTake(false);
    std::string refusal;
    {
        // Usable again before the box, which a disabled owner would disable too.
        const gui::WindowBusy busy(window());
        m_controls.take->setEnabled(false);
        gui::waitResponsive(*m_session.clock, kSettle);
        const std::string item = m_board->projectItem();
        if (isWorkableProjectItem(item)) takeWith(std::to_string(projectIdOfItem(item)), nullptr, refusal);
        m_controls.take->setEnabled(true);
    }
    if (!refusal.empty()) gui::Messages::info(window(), gui::fromGbk(refusal));
}

void SendPage::takeSpecified() {
    clearForTake(true);
    std::string refusal;
    bool specifiable = false;
    {
        const gui::WindowBusy busy(window());
        m_controls.takeSpecified->setEnabled(false);
        gui::waitResponsive(*m_session.clock, kSettle);
        const std::string typed = textOf(m_controls.specified);
        specifiable = isSpecifiableNumber(typed);
        const std::string item = m_board->projectItem();
        if (specifiable && isWorkableProjectItem(item))
            takeWith(std::to_string(projectIdOfItem(item)), &typed, refusal);
        m_controls.takeSpecified->setEnabled(true);
    }
    if (!specifiable) gui::Messages::info(window(), QStringLiteral("指定手机号码错误"));
    if (!refusal.empty()) gui::Messages::info(window(), gui::fromGbk(refusal));
}

// ---- submitting and the number -----------------------------------------------------------------

void SendPage::submit() {
    const std::string number = m_board->get(SendField::number);
    const std::string sendNumber = gui::toGbk(m_controls.sendNumbers->currentText());
    const std::string content = textOf(m_controls.content);
    const std::string item = m_board->projectItem();
    const SubmitCheck check = checkSubmission(number, sendNumber, content, item);
    if (check != SubmitCheck::ok) {
        const std::string message = submitCheckMessage(check);
        if (!message.empty()) gui::Messages::info(window(), gui::fromGbk(message));
        return;
    }
    std::string reply;
    {
        const gui::WindowBusy busy(window());
        m_controls.submit->setEnabled(false);
        gui::waitResponsive(*m_session.clock, kSettle);
        const api::SmsSubmission submission{std::to_string(projectIdOfItem(item)), sendNumber, number, content};
        reply = gui::runResponsive([&] {
            ApiClient client;
            return api::submitSms(client, m_session, submission).text;
        });
        m_controls.submit->setEnabled(true);
    }
    gui::Messages::info(window(), gui::fromGbk(reply));
}

void SendPage::releaseNumber(bool blacklist) {
    const std::string item = m_board->projectItem();
    const std::string number = m_board->get(SendField::number);
    if (!isWorkableProjectItem(item) || number.empty()) return;
    if (!desks::confirmRelease(window(), blacklist)) return;
    const api::StatusReply reply =
        desks::releaseOrBlacklistNow(m_session, blacklist, std::to_string(projectIdOfItem(item)), number);
    if (!reply.succeeded) {
        gui::Messages::info(window(), gui::fromGbk(reply.text));
        return;
    }
    m_board->clearReleased();
    m_controls.specified->clear();
    m_controls.content->clear();
    m_controls.sendNumbers->clear();
}

void SendPage::copyNumber() {
    QGuiApplication::clipboard()->setText(m_controls.number->text());
}

void SendPage::copySms() {
    const QString sms = m_controls.sms->toPlainText();
    if (!sms.isEmpty()) QGuiApplication::clipboard()->setText(sms);
}

}  // namespace velquin::sending
