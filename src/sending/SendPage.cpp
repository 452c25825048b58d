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
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/RegionCombo.h"
#include "gui/Responsive.h"
#include "gui/TakeFilterCombos.h"
#include "gui/WindowBusy.h"
#include "sending/SendFavouritesLoader.h"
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

}  // namespace

SendPage::SendPage(Session& session, QWidget* parent)
    : gui::Page(parent), m_session(session), m_ui(std::make_unique<Ui::SendPage>()) {
    buildControls();
    wire();
    m_polling = std::make_unique<SendResultPollingWorker>(*this);
    m_favourites = std::make_unique<SendFavouritesLoader>(*this);
}

SendPage::~SendPage() {
    m_favourites->stop();
    m_polling->stop();
}

void SendPage::buildControls() {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("SendPage"));
    m_c.projects = m_ui->组合框_发短信_项目列表;
    m_c.keyword = m_ui->编辑框3;
    m_c.search = m_ui->按钮4;
    m_c.refresh = m_ui->按钮_发短信刷新;
    m_c.noFilter = m_ui->选择框_发短信_不过滤;
    m_c.carrier = m_ui->组合框_运营商1;
    m_c.region = m_ui->组合框_地区1;
    m_c.card = m_ui->组合框_卡型1;
    m_c.number = m_ui->编辑框_发短信_获取号码;
    m_c.take = m_ui->按钮_发短信_获取号码;
    m_c.copyNumber = m_ui->按钮_发短信_复制手机号码;
    m_c.blacklist = m_ui->按钮_发短信_全部加黑;
    m_c.release = m_ui->按钮_发短信_全部释放;
    m_c.specified = m_ui->编辑框_发短信_指定;
    m_c.takeSpecified = m_ui->按钮_发短信_指定;
    m_c.sendNumbers = m_ui->组合框_发送号码;
    m_c.content = m_ui->编辑框_发短信_发送内容;
    m_c.submit = m_ui->按钮_发短信_提交发短信内容;
    m_c.sms = m_ui->编辑框_发短信_短信内容;
    m_c.copySms = m_ui->按钮_发短信_复制短信;
    m_c.location = m_ui->透明标签_发短信_号码所属;
    m_c.result = m_ui->透明标签40;
    m_c.takeTime = m_ui->编辑框_发短信_取号时间;
    m_c.status = m_ui->编辑框_发短信_取码状态;

    // The province is drawn over the SMS box and lets clicks through to it.
    m_c.location->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_c.location->raise();
}

void SendPage::wire() {
    connect(m_c.search, &QPushButton::clicked, this, &SendPage::search);
    connect(m_c.refresh, &QPushButton::clicked, this, &SendPage::loadFavourites);
    connect(m_c.projects, &QComboBox::activated, this, &SendPage::chooseProject);
    connect(m_c.noFilter, &QCheckBox::clicked, this, [this](bool ticked) { m_loop = ticked ? "2" : "1"; });
    connect(m_c.take, &QPushButton::clicked, this, &SendPage::take);
    connect(m_c.takeSpecified, &QPushButton::clicked, this, &SendPage::takeSpecified);
    connect(m_c.submit, &QPushButton::clicked, this, &SendPage::submit);
    connect(m_c.release, &QPushButton::clicked, this, [this] { releaseNumber(false); });
    connect(m_c.blacklist, &QPushButton::clicked, this, [this] { releaseNumber(true); });
    connect(m_c.copyNumber, &QPushButton::clicked, this, &SendPage::copyNumber);
    connect(m_c.copySms, &QPushButton::clicked, this, &SendPage::copySms);
}

void SendPage::firstActivation() {
    setStartValues();
    startResultPolling();
    loadFavourites();
}

void SendPage::setStartValues() {
    m_loop = "1";
    gui::fillRegionCombo(m_c.region);
}

void SendPage::startResultPolling() {
    m_polling->start();
}

void SendPage::loadFavourites() {
    m_favourites->start();
}

bool SendPage::favouritesLoading() const {
    return m_favourites->isRunning();
}

// ---- what the workers read and write -----------------------------------------------------------

void SendPage::clearFavouriteNames() {
    m_names.clear();
}

void SendPage::clearProjectItems() {
    m_c.projects->clear();
}

void SendPage::showSendProjects(const SendProjects& projects) {
    m_names = projects.names;
    for (const std::string& item : projects.items) m_c.projects->addItem(gui::fromGbk(item));
    if (projects.listed) {
        m_c.sendNumbers->clear();
        for (const std::string& number : projects.sendNumbers) m_c.sendNumbers->addItem(gui::fromGbk(number));
    }
    m_c.projects->setCurrentIndex(0);
    if (m_c.sendNumbers->count() > 0) m_c.sendNumbers->setCurrentIndex(0);
}

SendView SendPage::sendView() const {
    return SendView{gui::toGbk(m_c.projects->currentText()), textOf(m_c.number), textOf(m_c.status),
                    textOf(m_c.takeTime)};
}

void SendPage::giveUpSend(const SendView& read) {
    if (textOf(m_c.number) != read.number || textOf(m_c.takeTime) != read.takeTime) return;
    m_c.result->setText(gui::fromGbk(sendStoppedText()));
    m_c.status->setText(gui::fromGbk(sendStoppedText()));
}

void SendPage::recordSendResult(const SendView& read, const SendResultUpdate& update) {
    // A new take or a release meanwhile: the reply is about a send the tab no longer shows.
    if (textOf(m_c.number) != read.number || textOf(m_c.takeTime) != read.takeTime) return;
    if (update.status) m_c.status->setText(gui::fromGbk(*update.status));
    if (update.label) m_c.result->setText(gui::fromGbk(*update.label));
    if (update.sms) m_c.sms->setPlainText(gui::fromGbk(*update.sms));
    static const std::string succeeded = text::utf8ToGbk("成功"), failed = text::utf8ToGbk("失败");
    if (update.status && (*update.status == succeeded || *update.status == failed))
        emit sendResultFinal(gui::fromGbk(read.item), gui::fromGbk(read.number), gui::fromGbk(*update.status));
}

// ---- project choice ----------------------------------------------------------------------------

void SendPage::search() {
    const std::string keyword = text::removeSpaces(textOf(m_c.keyword));
    if (keyword.empty()) {
        gui::Messages::info(window(), QStringLiteral("请输入项目ID或关键字"));
        return;
    }
    m_names.clear();
    m_c.projects->clear();
    gui::WindowBusy busy;
    busy.hold(window());
    gui::waitResponsive(*m_session.clock, kSearchSettle);
    const SendProjects found = gui::runResponsive([&] {
        ApiClient client;
        return sendSearchProjects(api::listProjects(client, m_session, keyword));
    });
    showSendProjects(found);
    busy.release();
}

void SendPage::chooseProject(int item) {
    const std::string name = displayNameOfSendItem(gui::toGbk(m_c.projects->itemText(item)));
    if (name.empty()) return;
    m_c.sendNumbers->clear();
    for (const std::string& number : sendNumbersForChoice(m_names, name))
        m_c.sendNumbers->addItem(gui::fromGbk(number));
    if (m_c.sendNumbers->count() > 0) m_c.sendNumbers->setCurrentIndex(0);
}

// ---- taking ------------------------------------------------------------------------------------

void SendPage::clearForTake(bool keepNumber) {
    if (!keepNumber) m_c.number->clear();
    m_c.location->clear();
    m_c.sms->clear();
    m_c.takeTime->clear();
    m_c.status->clear();
    m_c.result->clear();
    m_c.content->clear();
}

bool SendPage::takeWith(const std::string& projectId, const std::string* phone, std::string& refusal) {
    const api::TakeFilters filters = gui::takeFiltersOf(m_c.carrier, m_c.region, m_c.card, m_loop);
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

    m_c.number->setText(gui::fromGbk(take.number));
    const std::string province = gui::runResponsive([&] {
        ApiClient client(m_session.config.segmentCaFile);
        return lookUpProvince(client, m_session.config.segmentHostGbk(), take.number);
    });
    m_c.location->setText(QStringLiteral("号码归属地: ") + gui::fromGbk(province));
    // Written last: the take time is what sets the send-result worker on this number.
    m_c.takeTime->setText(gui::fromGbk(formatTakeTime(m_session.clock ? m_session.clock->now() : localNow())));
    return true;
}

void SendPage::take() {
    clearForTake(false);
    gui::WindowBusy busy;
    busy.hold(window());
    m_c.take->setEnabled(false);
    gui::waitResponsive(*m_session.clock, kSettle);
    std::string refusal;
    const std::string item = gui::toGbk(m_c.projects->currentText());
    if (isWorkableProjectItem(item)) takeWith(std::to_string(projectIdOfItem(item)), nullptr, refusal);
    m_c.take->setEnabled(true);
    // Usable again before the box, which a disabled owner would disable too.
    busy.release();
    if (!refusal.empty()) gui::Messages::info(window(), gui::fromGbk(refusal));
}

void SendPage::takeSpecified() {
    clearForTake(true);
    gui::WindowBusy busy;
    busy.hold(window());
    m_c.takeSpecified->setEnabled(false);
    gui::waitResponsive(*m_session.clock, kSettle);
    const std::string typed = textOf(m_c.specified);
    std::string refusal;
    const bool specifiable = isSpecifiableNumber(typed);
    const std::string item = gui::toGbk(m_c.projects->currentText());
    if (specifiable && isWorkableProjectItem(item)) takeWith(std::to_string(projectIdOfItem(item)), &typed, refusal);
    m_c.takeSpecified->setEnabled(true);
    busy.release();
    if (!specifiable) gui::Messages::info(window(), QStringLiteral("指定手机号码错误"));
    if (!refusal.empty()) gui::Messages::info(window(), gui::fromGbk(refusal));
}

// ---- submitting and the number -----------------------------------------------------------------

void SendPage::submit() {
    const std::string number = textOf(m_c.number);
    const std::string sendNumber = gui::toGbk(m_c.sendNumbers->currentText());
    const std::string content = textOf(m_c.content);
    const std::string item = gui::toGbk(m_c.projects->currentText());
    const SubmitCheck check = checkSubmission(number, sendNumber, content, item);
    if (check != SubmitCheck::ok) {
        const std::string message = submitCheckMessage(check);
        if (!message.empty()) gui::Messages::info(window(), gui::fromGbk(message));
        return;
    }
    gui::WindowBusy busy;
    busy.hold(window());
    m_c.submit->setEnabled(false);
    gui::waitResponsive(*m_session.clock, kSettle);
    const api::SmsSubmission submission{std::to_string(projectIdOfItem(item)), sendNumber, number, content};
    const std::string reply = gui::runResponsive([&] {
        ApiClient client;
        return api::submitSms(client, m_session, submission).text;
    });
    m_c.submit->setEnabled(true);
    busy.release();
    gui::Messages::info(window(), gui::fromGbk(reply));
}

void SendPage::releaseNumber(bool blacklist) {
    const std::string item = gui::toGbk(m_c.projects->currentText());
    const std::string number = textOf(m_c.number);
    if (!isWorkableProjectItem(item) || number.empty()) return;
    if (!gui::Messages::confirm(window(), blacklist ? QStringLiteral("拉黑号码") : QStringLiteral("释放号码"))) return;
    const std::string projectId = std::to_string(projectIdOfItem(item));
    const api::StatusReply reply = gui::runResponsive([&] {
        ApiClient client;
        return blacklist ? api::blacklistNumber(client, m_session, projectId, number)
                         : api::releaseNumber(client, m_session, projectId, number);
    });
    if (!reply.succeeded) {
        gui::Messages::info(window(), gui::fromGbk(reply.text));
        return;
    }
    for (QLineEdit* box : {m_c.number, m_c.specified, m_c.takeTime, m_c.status}) box->clear();
    m_c.content->clear();
    m_c.sms->clear();
    m_c.sendNumbers->clear();
}

void SendPage::copyNumber() {
    QGuiApplication::clipboard()->setText(m_c.number->text());
}

void SendPage::copySms() {
    const QString sms = m_c.sms->toPlainText();
    if (!sms.isEmpty()) QGuiApplication::clipboard()->setText(sms);
}

}  // namespace velquin::sending
