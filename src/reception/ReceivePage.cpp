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
#include "desks/NumberCommands.h"
#include "desks/ProjectChooser.h"
#include "gui/ElidedTips.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/WindowBusy.h"
#include "reception/NumberList.h"
#include "reception/ReceiveDesk.h"
#include "ui_ReceivePage.h"

namespace velquin::reception {

ReceivePage::ReceivePage(const PlatformClient& platform, Clock& clock, bool copyCodes, DatabaseConnection* templates,
                         QWidget* parent)
    : gui::Page(parent),
      m_platform(platform),
      m_copyCodes(copyCodes),
      m_ui(std::make_unique<Ui::ReceivePage>()),
      m_desk(std::make_unique<ReceiveDesk>(platform, clock, templates)) {
    buildControls();
    m_chooser = std::make_unique<desks::ProjectChooser>(
        platform, clock, NumberTab::receive,
        desks::ProjectChooserControls{m_ui->组合框_取号_项目列表, m_ui->编辑框1, m_ui->按钮, m_ui->按钮_取号刷新},
        this);
    connect(m_chooser.get(), &desks::ProjectChooser::loadFailed, this,
            [this] { m_desk->note(desks::favouritesUnloadedNote()); });
    bindDesk();
    wire();
}

ReceivePage::~ReceivePage() {
    m_chooser->stop();
    m_desk->stop();
}

void ReceivePage::buildControls() {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ReceivePage"));

    // The progress text is drawn over the list and lets clicks through to it.
    m_ui->透明标签_取号_状态提示->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ui->透明标签_取号_状态提示->raise();
    m_ui->透明标签5->setUrl(QString::fromStdString(m_platform.deployment().forumUrl));
    // With no browser here the user still needs the address.
    connect(m_ui->透明标签5, &gui::LinkLabel::notOpened, this, [this](const QString& url) {
        QGuiApplication::clipboard()->setText(url);
        gui::Messages::info(this,
                            QStringLiteral("本机没有可打开网页的浏览器。论坛地址：%1（已复制到剪贴板）").arg(url));
    });

    auto* menu = new QMenu(QStringLiteral("取号功能"), m_ui->超级列表框_取码_列表框);
    menu->setObjectName(QStringLiteral("取号功能"));
    const QString items[] = {
        QStringLiteral("复制手机号码(&A)"), QStringLiteral("复制验证码(&B)"), QStringLiteral("复制全部手机号码(&D)"),
        QStringLiteral("复制短信内容(&C)"), QStringLiteral("再次使用号码"),   QStringLiteral("释放号码"),
        QStringLiteral("拉黑号码")};
    int command = 0;
    for (const QString& item : items) {
        QAction* action = menu->addAction(item);
        const auto which = static_cast<NumberCommand>(command++);
        connect(action, &QAction::triggered, this, [this, which] { runCommand(which); });
    }
}

void ReceivePage::bindDesk() {
    ReceiveDesk& desk = *m_desk;
    m_ui->超级列表框_取码_列表框->setRows(&desk.rows());
    gui::tipElidedCells(m_ui->超级列表框_取码_列表框, colSms);
    desks::bindTakeChoice(desk.choice(),
                          {m_ui->组合框_取号_项目列表, m_ui->选择框_取号_不过滤, m_ui->组合框_运营商, m_ui->组合框_地区,
                           m_ui->组合框_卡型},
                          &desk);
    const auto readCount = [&desk, box = m_ui->编辑框_取号_获取数量] {
        desk.setBatchCount(text::toInt(gui::toGbk(box->text())));
    };
    readCount();
    connect(m_ui->编辑框_取号_获取数量, &QLineEdit::textChanged, &desk, readCount);
    m_ui->选择框_取号_自动复制->setChecked(m_copyCodes);
    desk.setCopyCodes(m_copyCodes);
    connect(m_ui->选择框_取号_自动复制, &QCheckBox::toggled, &desk,
            [&desk](bool ticked) { desk.setCopyCodes(ticked); });
    connect(&desk, &ReceiveDesk::copyCode, this,
            [](const QString& code) { QGuiApplication::clipboard()->setText(code); });
    connect(&desk, &ReceiveDesk::releasingChanged, this, [this](bool releasing) {
        m_ui->透明标签_取号_状态提示->setText(releasing ? QStringLiteral("正在释放当前列表手机号码中请稍候..")
                                                        : QString());
    });
    connect(&desk, &ReceiveDesk::takeEnabledChanged, this, [this](bool enabled) {
        for (QPushButton* button :
             {m_ui->按钮_取号_获取号码, m_ui->按钮_取号_指定, m_ui->按钮_取号_全部加黑, m_ui->按钮_取号全部释放})
            button->setEnabled(enabled);
    });
    connect(&desk, &ReceiveDesk::takenLine, this, [this](const QString& line) {
        m_ui->编辑框6->moveCursor(QTextCursor::End);
        m_ui->编辑框6->insertPlainText(line);
    });
    connect(&desk, &ReceiveDesk::batchReleased, m_ui->编辑框_取号_指定, &QLineEdit::clear);
    connect(&desk, &ReceiveDesk::refused, this,
            [this](const QString& message) { gui::Messages::info(window(), message); });
    connect(&desk, &ReceiveDesk::codeArrived, this, &ReceivePage::codeArrived);
}

void ReceivePage::wire() {
    connect(m_ui->按钮_取号_获取号码, &QPushButton::clicked, this, &ReceivePage::takeBatch);
    connect(m_ui->按钮_取号_指定, &QPushButton::clicked, this,
            [this] { m_desk->takeSpecified(gui::toGbk(m_ui->编辑框_取号_指定->text())); });
    connect(m_ui->按钮_取号全部释放, &QPushButton::clicked, this, [this] { releaseAll(false); });
    connect(m_ui->按钮_取号_全部加黑, &QPushButton::clicked, this, [this] { releaseAll(true); });
    connect(m_ui->组合框_取号_项目列表, &QComboBox::activated, this, &ReceivePage::showTemplateOf);
    connect(m_ui->超级列表框_取码_列表框, &QWidget::customContextMenuRequested, this, &ReceivePage::openMenuAt);
    connect(m_ui->超级列表框_取码_列表框, &QAbstractItemView::doubleClicked, this, [this] { copyOnDoubleClick(); });
}

void ReceivePage::addForwardingArea(QWidget* area, QPoint place) {
    area->setParent(this);
    area->move(place);
    area->stackUnder(m_ui->透明标签5);  // the forum link stays clickable where the two overlap
    area->show();
}

void ReceivePage::firstActivation() {
    setStartValues();
    m_desk->startCodePolling();
    m_desk->startLocationLookup();
    m_chooser->loadFavourites();
}

void ReceivePage::setStartValues() {
    desks::setStartValues(m_desk->choice(), m_ui->组合框_地区);
}

// ---- taking ------------------------------------------------------------------------------------

void ReceivePage::takeBatch() {
    if (!m_desk->canTakeBatch()) {
        gui::Messages::info(window(), QStringLiteral("一次最多只能取16个号码"));
        return;
    }
    m_ui->编辑框6->clear();
    m_desk->takeBatch();
}

void ReceivePage::releaseAll(bool blacklist) {
    if (!desks::confirmRelease(window(), blacklist)) return;
    m_desk->releaseAll(blacklist);
}

// ---- commands on numbers -----------------------------------------------------------------------

void ReceivePage::openMenuAt(const QPoint& position) {
    if (!opensNumberMenu(m_desk->choice().projectItem)) return;
    auto* menu = findChild<QMenu*>(QStringLiteral("取号功能"));
    menu->popup(m_ui->超级列表框_取码_列表框->viewport()->mapToGlobal(position));
}

void ReceivePage::runCommand(NumberCommand command) {
    switch (command) {
        case NumberCommand::copyNumber:
            return copySelectedCell(colNumber);
        case NumberCommand::copyCode:
            return copySelectedCell(colCode);
        case NumberCommand::copyAllNumbers:
            if (const std::string all = m_desk->rows().allNumbers(); !all.empty())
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
    if (!opensNumberMenu(m_desk->choice().projectItem)) return;
    QGuiApplication::clipboard()->setText(
        gui::fromGbk(m_desk->rows().cell(m_ui->超级列表框_取码_列表框->selectedRow(), column)));
}

void ReceivePage::copyOnDoubleClick() {
    const int row = m_ui->超级列表框_取码_列表框->selectedRow();
    const std::string code = m_desk->rows().cell(row, colCode);
    QGuiApplication::clipboard()->setText(gui::fromGbk(code.empty() ? m_desk->rows().cell(row, colNumber) : code));
}

void ReceivePage::reuseSelected() {
    const RowKey key = m_desk->rows().keyAt(m_ui->超级列表框_取码_列表框->selectedRow());
    if (!m_desk->reusable(key)) return;
    const std::optional<std::string> refusal = [&] {
        // Usable again before any box, which a disabled owner would disable too.
        const gui::WindowBusy busy(window());
        return m_desk->reuse(key);
    }();
    if (refusal) gui::Messages::info(window(), gui::fromGbk(*refusal));
}

void ReceivePage::releaseSelected(bool blacklist) {
    if (!desks::confirmRelease(window(), blacklist)) return;
    m_desk->releaseOne(m_ui->超级列表框_取码_列表框->selectedRow(), blacklist);
}

// ---- project choice ----------------------------------------------------------------------------

void ReceivePage::showTemplateOf(int item) {
    for (const std::string& text : m_desk->templatesOf(gui::toGbk(m_ui->组合框_取号_项目列表->itemText(item))))
        m_ui->编辑框2->setPlainText(text.empty() ? QStringLiteral("没有获取到内容") : gui::fromGbk(text));
}

}  // namespace velquin::reception
