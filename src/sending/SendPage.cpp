#include "sending/SendPage.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/PlatformApi.h"
#include "core/SendRules.h"
#include "desks/NumberCommands.h"
#include "desks/ProjectChooser.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/WindowBusy.h"
#include "sending/SendDesk.h"
#include "ui_SendPage.h"

namespace velquin::sending {

namespace {

std::string textOf(const QLineEdit* box) {
    return gui::toGbk(box->text());
}
std::string textOf(const QPlainTextEdit* box) {
    return gui::toGbk(box->toPlainText());
}

}  // namespace

SendPage::SendPage(const PlatformClient& platform, Clock& clock, QWidget* parent)
    : gui::Page(parent), m_ui(std::make_unique<Ui::SendPage>()), m_desk(std::make_unique<SendDesk>(platform, clock)) {
    buildControls();
    m_chooser = std::make_unique<desks::ProjectChooser>(
        platform, clock, NumberTab::send,
        desks::ProjectChooserControls{m_ui->组合框_发短信_项目列表, m_ui->编辑框3, m_ui->按钮4, m_ui->按钮_发短信刷新},
        this);
    connect(m_chooser.get(), &desks::ProjectChooser::clearing, this, [this] { m_desk->setFavouriteNames({}); });
    connect(m_chooser.get(), &desks::ProjectChooser::listed, this, &SendPage::showListing);
    // The tab has no information area: the result line, idle until a send has an outcome, says it.
    connect(m_chooser.get(), &desks::ProjectChooser::loadFailed, this,
            [this] { m_ui->透明标签40->setText(gui::fromGbk(desks::favouritesUnloadedNote()).trimmed()); });
    bindDesk();
    wire();
}

SendPage::~SendPage() {
    m_chooser->stop();
    m_desk->stop();
}

void SendPage::buildControls() {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("SendPage"));
    // The province is drawn over the SMS box and lets clicks through to it.
    m_ui->透明标签_发短信_号码所属->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ui->透明标签_发短信_号码所属->raise();
}

void SendPage::bindDesk() {
    SendDesk& desk = *m_desk;
    SendNumber& number = desk.number();
    desks::bindTakeChoice(desk.choice(),
                          {m_ui->组合框_发短信_项目列表, m_ui->选择框_发短信_不过滤, m_ui->组合框_运营商1,
                           m_ui->组合框_地区1, m_ui->组合框_卡型1},
                          &desk);
    // What the user types into a box is the number's too.
    const std::pair<QLineEdit*, SendField> edits[] = {{m_ui->编辑框_发短信_获取号码, SendField::number},
                                                      {m_ui->编辑框_发短信_取号时间, SendField::takeTime},
                                                      {m_ui->编辑框_发短信_取码状态, SendField::status}};
    for (const auto& [box, field] : edits)
        connect(box, &QLineEdit::textChanged, &number,
                [&number, field = field](const QString& text) { number.set(field, gui::toGbk(text)); });
    connect(m_ui->编辑框_发短信_短信内容, &QPlainTextEdit::textChanged, &number,
            [this, &number] { number.set(SendField::sms, textOf(m_ui->编辑框_发短信_短信内容)); });
    connect(&number, &SendNumber::changed, this, [this, &number](SendField field) {
        const QString text = gui::fromGbk(number.get(field));
        const auto showIn = [&](QLineEdit* box) {
            if (textOf(box) != number.get(field)) box->setText(text);
        };
        switch (field) {
            case SendField::number:
                return showIn(m_ui->编辑框_发短信_获取号码);
            case SendField::takeTime:
                return showIn(m_ui->编辑框_发短信_取号时间);
            case SendField::status:
                return showIn(m_ui->编辑框_发短信_取码状态);
            case SendField::sms:
                if (textOf(m_ui->编辑框_发短信_短信内容) != number.get(field))
                    m_ui->编辑框_发短信_短信内容->setPlainText(text);
                return;
            case SendField::location:
                m_ui->透明标签_发短信_号码所属->setText(text);
                return;
            case SendField::result:
                m_ui->透明标签40->setText(text);
                return;
        }
    });
    connect(&desk, &SendDesk::sendResultFinal, this, &SendPage::sendResultFinal);
    connect(&number, &SendNumber::secondsLeftChanged, this,
            [this, &number] { m_ui->编辑框_发短信_取号时间->setToolTip(desks::secondsLeftTip(number.secondsLeft())); });
}

void SendPage::wire() {
    connect(m_ui->组合框_发短信_项目列表, &QComboBox::activated, this, &SendPage::chooseProject);
    connect(m_ui->按钮_发短信_获取号码, &QPushButton::clicked, this, &SendPage::take);
    connect(m_ui->按钮_发短信_指定, &QPushButton::clicked, this, &SendPage::takeSpecified);
    connect(m_ui->按钮_发短信_提交发短信内容, &QPushButton::clicked, this, &SendPage::submit);
    connect(m_ui->按钮_发短信_全部释放, &QPushButton::clicked, this, [this] { releaseNumber(false); });
    connect(m_ui->按钮_发短信_全部加黑, &QPushButton::clicked, this, [this] { releaseNumber(true); });
    connect(m_ui->按钮_发短信_复制手机号码, &QPushButton::clicked, this, &SendPage::copyNumber);
    connect(m_ui->按钮_发短信_复制短信, &QPushButton::clicked, this, &SendPage::copySms);
}

void SendPage::firstActivation() {
    setStartValues();
    m_desk->startResultPolling();
    m_chooser->loadFavourites();
}

void SendPage::setStartValues() {
    desks::setStartValues(m_desk->choice(), m_ui->组合框_地区1);
}

void SendPage::showListing(const ProjectListing& listing) {
    m_desk->setFavouriteNames(listing.names);
    QComboBox* sendNumbers = m_ui->组合框_发送号码;
    if (listing.listed) {
        sendNumbers->clear();
        for (const std::string& number : listing.sendNumbers) sendNumbers->addItem(gui::fromGbk(number));
    }
    if (sendNumbers->count() > 0) sendNumbers->setCurrentIndex(0);
}

// ---- project choice ----------------------------------------------------------------------------

void SendPage::chooseProject(int item) {
    const std::string name = displayNameOfSendItem(gui::toGbk(m_ui->组合框_发短信_项目列表->itemText(item)));
    if (name.empty()) return;
    QComboBox* sendNumbers = m_ui->组合框_发送号码;
    sendNumbers->clear();
    for (const std::string& number : sendNumbersForChoice(m_desk->favouriteNames(), name))
        sendNumbers->addItem(gui::fromGbk(number));
    if (sendNumbers->count() > 0) sendNumbers->setCurrentIndex(0);
}

// ---- taking ------------------------------------------------------------------------------------

void SendPage::clearForTake(bool keepNumber) {
    m_desk->clearForTake(keepNumber);
    m_ui->编辑框_发短信_发送内容->clear();
}

void SendPage::take() {
    clearForTake(false);
    std::optional<std::string> refusal;
    {
        // Usable again before the box, which a disabled owner would disable too.
        const gui::WindowBusy busy(window());
        m_ui->按钮_发短信_获取号码->setEnabled(false);
        m_desk->settle();
        refusal = m_desk->take();
        m_ui->按钮_发短信_获取号码->setEnabled(true);
    }
    if (refusal) gui::Messages::info(window(), gui::fromGbk(*refusal));
}

void SendPage::takeSpecified() {
    clearForTake(true);
    SpecifiedTake taken;
    {
        const gui::WindowBusy busy(window());
        m_ui->按钮_发短信_指定->setEnabled(false);
        m_desk->settle();
        taken = m_desk->takeSpecified(textOf(m_ui->编辑框_发短信_指定));
        m_ui->按钮_发短信_指定->setEnabled(true);
    }
    if (!taken.specifiable) gui::Messages::info(window(), QStringLiteral("指定手机号码错误"));
    if (taken.refusal) gui::Messages::info(window(), gui::fromGbk(*taken.refusal));
}

// ---- submitting and the number -----------------------------------------------------------------

void SendPage::submit() {
    const std::string sendNumber = gui::toGbk(m_ui->组合框_发送号码->currentText());
    const std::string content = textOf(m_ui->编辑框_发短信_发送内容);
    const SubmitCheck check = m_desk->checkSubmission(sendNumber, content);
    if (check != SubmitCheck::ok) {
        const std::string message = submitCheckMessage(check);
        if (!message.empty()) gui::Messages::info(window(), gui::fromGbk(message));
        return;
    }
    std::string reply;
    {
        const gui::WindowBusy busy(window());
        m_ui->按钮_发短信_提交发短信内容->setEnabled(false);
        reply = m_desk->submit(sendNumber, content);
        m_ui->按钮_发短信_提交发短信内容->setEnabled(true);
    }
    gui::Messages::info(window(), gui::fromGbk(reply));
}

void SendPage::releaseNumber(bool blacklist) {
    if (!m_desk->releasable()) return;
    if (!desks::confirmRelease(window(), blacklist)) return;
    if (const auto failure = m_desk->release(blacklist)) {
        gui::Messages::info(window(), gui::fromGbk(*failure));
        return;
    }
    m_ui->编辑框_发短信_指定->clear();
    m_ui->编辑框_发短信_发送内容->clear();
    m_ui->组合框_发送号码->clear();
}

void SendPage::copyNumber() {
    QGuiApplication::clipboard()->setText(m_ui->编辑框_发短信_获取号码->text());
}

void SendPage::copySms() {
    const QString sms = m_ui->编辑框_发短信_短信内容->toPlainText();
    if (!sms.isEmpty()) QGuiApplication::clipboard()->setText(sms);
}

}  // namespace velquin::sending
