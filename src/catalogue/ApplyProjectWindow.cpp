#include "catalogue/ApplyProjectWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include "base/Text.h"
#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "core/UrlEncode.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/Responsive.h"

namespace velquin::catalogue {

namespace {

QLabel* label(const QString& text, const QString& name, QWidget* parent, const QRect& geometry) {
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    l->setGeometry(geometry);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// The caption left of a box and the "*" that marks it as required.
void caption(const QString& text, QWidget* page, int y) {
    label(text, {}, page, QRect(0, y + 4, 62, 20));
    auto* required = label(QStringLiteral("*"), {}, page, QRect(300, y + 4, 12, 20));
    required->setStyleSheet(QStringLiteral("color: red;"));
}

QLineEdit* lineBox(const QString& name, QWidget* page, const QRect& geometry) {
    auto* box = new QLineEdit(page);
    box->setObjectName(name);
    box->setGeometry(geometry);
    return box;
}

QPlainTextEdit* textBox(const QString& name, QWidget* page, const QRect& geometry) {
    auto* box = new QPlainTextEdit(page);
    box->setObjectName(name);
    box->setTabChangesFocus(true);
    box->setGeometry(geometry);
    return box;
}

QPushButton* button(const QString& name, QWidget* page, const QRect& geometry) {
    auto* b = new QPushButton(QStringLiteral("确定"), page);
    b->setObjectName(name);
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    return b;
}

// A multi-line box ends its lines with CR LF on the wire, as a desktop edit box hands them over.
std::string typedText(const QString& text) {
    return text::replaceAll(gui::toGbk(text), "\n", "\r\n");
}

}  // namespace

ApplyProjectWindow::ApplyProjectWindow(const PlatformClient& platform, QWidget* parent)
    : QDialog(parent), m_platform(platform) {
    setObjectName(QStringLiteral("ApplyProjectWindow"));
    setWindowTitle(QStringLiteral("申请项目  客服QQ：") + QString::fromStdString(platform.deployment().serviceQq));
    setFixedSize(401, 242);
    createControls();

    connect(m_receiveRadio, &QRadioButton::clicked, this, [this] { m_pages->setCurrentIndex(0); });
    connect(m_sendRadio, &QRadioButton::clicked, this, [this] { m_pages->setCurrentIndex(1); });
    connect(m_receive.submit, &QPushButton::clicked, this, [this] { submit(m_receive); });
    connect(m_send.submit, &QPushButton::clicked, this, [this] { submit(m_send); });
    for (const Application* page : {&m_receive, &m_send})
        connect(page->name, &QLineEdit::returnPressed, page->submit, &QPushButton::click);
}

ApplyProjectWindow::~ApplyProjectWindow() = default;

void ApplyProjectWindow::createControls() {
    m_receiveRadio = new QRadioButton(QStringLiteral("收短信"), this);
    m_receiveRadio->setObjectName(QStringLiteral("单选框1"));
    m_receiveRadio->setGeometry(111, 4, 56, 16);
    m_receiveRadio->setChecked(true);
    m_sendRadio = new QRadioButton(QStringLiteral("发短信"), this);
    m_sendRadio->setObjectName(QStringLiteral("单选框2"));
    m_sendRadio->setGeometry(215, 4, 56, 16);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("高级选择夹2"));
    m_pages->setGeometry(2, 21, 392, 192);
    // The radio buttons turn the pages; without the tab row the hints below the boxes fit on the page.
    m_pages->setDocumentMode(true);
    m_pages->tabBar()->hide();

    auto* receive = new QWidget(m_pages);
    m_pages->addTab(receive, QStringLiteral("收码短信"));
    caption(QStringLiteral("项目名称："), receive, 3);
    caption(QStringLiteral("短信模板："), receive, 28);
    m_receive = {lineBox(QStringLiteral("编辑框_收码项目名"), receive, QRect(62, 3, 236, 24)),
                 textBox(QStringLiteral("编辑框_收码短信模板"), receive, QRect(62, 28, 236, 88)),
                 button(QStringLiteral("按钮_收码添加"), receive, QRect(317, 5, 72, 24)),
                 QStringLiteral("请输入短信模板")};
    label(QStringLiteral("    项目名称：项目名称必填，做什么项目填什么名字。"), QStringLiteral("透明标签94"), receive,
          QRect(-5, 113, 378, 24));
    label(QStringLiteral("短信模板：用自己手机号去该网站或APP接收一条短信 如：\n\n"
                         "(XXX你好感谢你注册XXX会员你获得的6位验证码是352156) "),
          QStringLiteral("透明标签90"), receive, QRect(45, 140, 344, 40))
        ->setWordWrap(true);

    auto* send = new QWidget(m_pages);
    m_pages->addTab(send, QStringLiteral("发码短信 "));
    caption(QStringLiteral("项目名称："), send, 3);
    caption(QStringLiteral("发送号码："), send, 28);
    m_send = {lineBox(QStringLiteral("编辑框_发码项目名称"), send, QRect(62, 3, 236, 24)),
              textBox(QStringLiteral("编辑框_发码发送号码"), send, QRect(62, 28, 236, 88)),
              button(QStringLiteral("按钮_发码添加"), send, QRect(318, 4, 71, 24)), QStringLiteral("请输入发送号码")};
    label(QStringLiteral("项目名称：项目名称必填(如XXX注册-登录)"), QStringLiteral("透明标签95"), send,
          QRect(9, 109, 344, 32));
    label(QStringLiteral("发送号码：如（106**）\n\n多个发送号码用#隔开如（106**#106**）"), QStringLiteral("透明标签96"),
          send, QRect(25, 144, 312, 48));

    // A click on a tab (should the row ever be shown) keeps the radio buttons in step.
    connect(m_pages, &QTabWidget::currentChanged, this,
            [this](int index) { (index == 0 ? m_receiveRadio : m_sendRadio)->setChecked(true); });
}

void ApplyProjectWindow::submit(const Application& application) {
    // Untrimmed: a box of spaces counts as filled; the platform judges what it gets.
    const QString name = application.name->text();
    const QString detail = application.detail->toPlainText();
    if (name.isEmpty()) {
        gui::Messages::info(this, QStringLiteral("请输入项目名称"));
        return;
    }
    if (detail.isEmpty()) {
        gui::Messages::info(this, application.missingDetail);
        return;
    }
    const std::string typedName = typedText(name);
    const std::string typedDetail = typedText(detail);
    const bool receive = &application == &m_receive;
    const api::StatusReply reply = gui::runResponsive([this, receive, &typedName, &typedDetail] {
        ApiClient client;
        return receive ? m_platform.applyReceiveProject(client, typedName, typedDetail)
                       : m_platform.applySendProject(client, typedName, typedDetail);
    });
    if (reply.succeeded) {
        application.name->clear();
        application.detail->clear();
    }
    gui::Messages::info(this, gui::fromGbk(reply.text));
}

}  // namespace velquin::catalogue
