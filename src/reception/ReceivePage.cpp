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

#include "core/Reception.h"
#include "core/Session.h"
#include "core/SmsTemplates.h"
#include "core/Text.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/Responsive.h"
#include "mainwindow/PageControl.h"
#include "reception/CodePollingWorker.h"
#include "reception/ForwardingHook.h"
#include "reception/LocationLookupWorker.h"
#include "reception/NumberList.h"
#include "reception/ReceiveFavouritesLoader.h"
#include "reception/TakeNumbersWorker.h"

namespace velquin::reception {

namespace {

constexpr std::chrono::milliseconds kReleasePause{200};
constexpr std::chrono::milliseconds kSearchSettle{300};

template <class W>
W* place(QWidget* frame, const QString& name, int x, int y, int w, int h) {
    auto* control = new W(frame);
    if (!name.isEmpty()) control->setObjectName(name);
    control->setGeometry(x, y, w, h);
    return control;
}

QLabel* caption(QWidget* frame, const QString& name, const QString& text, int x, int y, int w, int h) {
    auto* label = place<QLabel>(frame, name, x, y, w, h);
    label->setText(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QComboBox* filterCombo(QWidget* frame, const QString& name, const QStringList& items, int x) {
    auto* combo = place<QComboBox>(frame, name, x, 48, 96, 22);
    combo->addItems(items);
    return combo;
}

QString dashes(int count) {
    return QString(count, QLatin1Char('-'));
}

}  // namespace

ReceivePage::ReceivePage(QWidget* frame, Session& session, QWidget* mainWindow)
    : QObject(frame), m_session(session), m_mainWindow(mainWindow), m_noHook(std::make_unique<ForwardingHook>()) {
    setObjectName(QStringLiteral("ReceivePage"));
    m_hook = m_noHook.get();
    buildControls(frame);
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

void ReceivePage::buildControls(QWidget* frame) {
    // Project choice and template.
    caption(frame, QStringLiteral("透明标签15"), QStringLiteral("收藏项目："), 0, 11, 62, 20);
    m_c.projects = place<QComboBox>(frame, QStringLiteral("组合框_取号_项目列表"), 63, 11, 313, 20);
    m_c.keyword = place<QLineEdit>(frame, QStringLiteral("编辑框1"), 392, 11, 80, 24);
    m_c.search = place<QPushButton>(frame, QStringLiteral("按钮"), 489, 11, 54, 24);
    m_c.search->setText(QStringLiteral("搜索"));
    m_c.refresh = place<QPushButton>(frame, QStringLiteral("按钮_取号刷新"), 545, 11, 54, 24);
    m_c.refresh->setText(QStringLiteral("刷新"));
    caption(frame, QStringLiteral("透明标签1"), QStringLiteral("项目信息："), 630, 8, 64, 20);
    m_c.templateBox = place<QPlainTextEdit>(frame, QStringLiteral("编辑框2"), 696, 8, 207, 64);

    // Filters.
    caption(frame, {}, QStringLiteral("运营商："), 8, 48, 54, 22);
    m_c.carrier = filterCombo(
        frame, QStringLiteral("组合框_运营商"),
        {QStringLiteral("默认"), QStringLiteral("移动"), QStringLiteral("联通"), QStringLiteral("电信")}, 63);
    caption(frame, {}, QStringLiteral("归属地："), 166, 48, 56, 22);
    // Filled with the regions by the shell at the first activation.
    m_c.region = filterCombo(frame, QStringLiteral("组合框_地区"), {}, 224);
    caption(frame, {}, QStringLiteral("卡型："), 326, 48, 46, 22);
    m_c.card = filterCombo(frame, QStringLiteral("组合框_卡型"),
                           {QStringLiteral("默认"), QStringLiteral("虚拟"), QStringLiteral("实卡")}, 374);

    // Take row.
    caption(frame, {}, QStringLiteral("获取数量："), 0, 83, 62, 24);
    m_c.count = place<QLineEdit>(frame, QStringLiteral("编辑框_取号_获取数量"), 64, 83, 48, 24);
    m_c.count->setText(QStringLiteral("1"));
    auto* hint = place<QLabel>(frame, QStringLiteral("透明标签3"), 120, 78, 96, 35);
    hint->setText(QStringLiteral("同时获取最大限16"));
    hint->setWordWrap(true);
    m_c.take = place<QPushButton>(frame, QStringLiteral("按钮_取号_获取号码"), 223, 83, 80, 24);
    m_c.take->setText(QStringLiteral("获取号码"));
    m_c.releaseAll = place<QPushButton>(frame, QStringLiteral("按钮_取号全部释放"), 307, 83, 80, 24);
    m_c.releaseAll->setText(QStringLiteral("释放号码"));
    m_c.blacklistAll = place<QPushButton>(frame, QStringLiteral("按钮_取号_全部加黑"), 391, 83, 80, 24);
    m_c.blacklistAll->setText(QStringLiteral("加黑号码"));
    caption(frame, QStringLiteral("透明标签20"), QStringLiteral("指定号码："), 478, 83, 70, 24);
    m_c.specified = place<QLineEdit>(frame, QStringLiteral("编辑框_取号_指定"), 551, 83, 104, 24);
    m_c.takeSpecified = place<QPushButton>(frame, QStringLiteral("按钮_取号_指定"), 663, 83, 80, 24);
    m_c.takeSpecified->setText(QStringLiteral("指定取号"));
    m_c.noFilter = place<QCheckBox>(frame, QStringLiteral("选择框_取号_不过滤"), 787, 80, 104, 32);
    m_c.noFilter->setText(QStringLiteral("不过滤已做号码"));

    // The list, with the divider above it and the progress text drawn over it.
    auto* divider = place<QLabel>(frame, QStringLiteral("透明标签8"), -8, 110, 992, 16);
    divider->setText(dashes(72) + QStringLiteral("右击下面列表可实现更多功能") + dashes(72));
    divider->setAlignment(Qt::AlignCenter);
    m_c.list = place<NumberList>(frame, QStringLiteral("超级列表框_取码_列表框"), 0, 129, 920, 224);
    m_c.takenBuffer = place<QPlainTextEdit>(frame, QStringLiteral("编辑框6"), 480, 187, 280, 136);
    m_c.takenBuffer->hide();
    auto* reading = place<QLabel>(frame, QStringLiteral("标签_读取1"), 296, 256, 367, 24);
    reading->setText(QStringLiteral("正在读取数据...."));
    reading->hide();
    m_c.progress = place<QLabel>(frame, QStringLiteral("透明标签_取号_状态提示"), 336, 243, 336, 20);
    m_c.progress->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_c.progress->raise();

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

void ReceivePage::firstActivation() {
    m_loop = "1";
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

// ---- taking ------------------------------------------------------------------------------------

void ReceivePage::takeBatch() {
    if (text::toInt(gui::toGbk(m_c.count->text())) > TakeNumbersWorker::kMostPerBatch) {
        gui::Messages::info(m_mainWindow, QStringLiteral("一次最多只能取16个号码"));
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
        ApiClient api;
        const ApiReply reply = gui::runResponsive([&] {
            return api.call(m_session.endpoints.takeNumberEndpoint, "yh_qh", m_session.credentials(),
                            {{"id", projectId}, {"phone", number}});
        });
        const TakeReply take = parseTakeReply(reply.text);
        if (take.kind == TakeReply::Kind::refused) {
            gui::Messages::info(m_mainWindow, gui::fromGbk(take.message));
        } else if (take.kind == TakeReply::Kind::taken) {
            m_c.list->append(take.number, formatTakeTime(m_session.clock ? m_session.clock->now() : localNow()),
                             projectId);
        }
    }
    setTakeButtonsEnabled(true);
}

void ReceivePage::releaseListHere(bool blacklist) {
    showProgress(true);
    const int rows = m_c.list->count();
    ApiClient api;
    for (int row = 0; row < rows; ++row) {
        const std::string number = m_c.list->cell(row, colNumber);
        const std::string projectId = m_c.list->cell(row, colProjectId);
        gui::runResponsive([&] {
            api.call(m_session.endpoints.releaseEndpoint, blacklist ? "yh_lh" : "yh_sf", m_session.credentials(),
                     {{"id", projectId}, {"phone", number}});
        });
        gui::waitResponsive(kReleasePause);
    }
    m_c.list->removeAll();
    showProgress(false);
}

// ---- commands on numbers -----------------------------------------------------------------------

void ReceivePage::releaseAll(bool blacklist) {
    if (!gui::Messages::confirm(m_mainWindow, blacklist ? QStringLiteral("拉黑号码") : QStringLiteral("释放号码")))
        return;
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
    if (m_mainWindow) m_mainWindow->setEnabled(false);
    ApiClient api;
    const ApiReply reply = gui::runResponsive([&] {
        return api.call(m_session.endpoints.takeNumberEndpoint, "yh_qh", m_session.credentials(),
                        {{"id", std::to_string(projectIdOfItem(item))}, {"phone", key.number}});
    });
    // Enabled before any box, which a disabled owner would disable too.
    if (m_mainWindow) m_mainWindow->setEnabled(true);
    const TakeReply take = parseTakeReply(reply.text);
    if (take.kind == TakeReply::Kind::refused) {
        gui::Messages::info(m_mainWindow, gui::fromGbk(take.message));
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
    if (!gui::Messages::confirm(m_mainWindow, blacklist ? QStringLiteral("拉黑号码") : QStringLiteral("释放号码")))
        return;
    const int selected = m_c.list->selectedRow();
    const RowKey key = m_c.list->keyAt(selected);
    const std::string projectId = m_c.list->cell(selected, colProjectId);
    ApiClient api;
    gui::runResponsive([&] {
        api.call(m_session.endpoints.releaseEndpoint, blacklist ? "yh_lh" : "yh_sf", m_session.credentials(),
                 {{"id", projectId}, {"phone", key.number}});
    });
    m_c.list->removeAt(m_c.list->indexOf(key));
}

// ---- project choice ----------------------------------------------------------------------------

void ReceivePage::search() {
    const std::string keyword = text::removeSpaces(gui::toGbk(m_c.keyword->text()));
    if (keyword.empty()) {
        gui::Messages::info(m_mainWindow, QStringLiteral("请输入项目ID或关键字"));
        return;
    }
    m_c.projects->clear();
    if (m_mainWindow) m_mainWindow->setEnabled(false);
    gui::waitResponsive(kSearchSettle);
    ApiClient api;
    const ApiReply reply = gui::runResponsive([&] {
        return api.call(m_session.endpoints.projectEndpoint, "liebiao_xm", m_session.credentials(),
                        {{"lx", "1"}, {"ss", keyword}});
    });
    for (const std::string& item : receiveSearchItems(reply.text)) m_c.projects->addItem(gui::fromGbk(item));
    m_c.projects->setCurrentIndex(0);
    if (m_mainWindow) m_mainWindow->setEnabled(true);
}

void ReceivePage::showTemplateOf(int item) {
    const std::string key = templateKeyOfItem(gui::toGbk(m_c.projects->itemText(item)));
    for (const std::string& text : readSmsTemplates(m_session.databaseConnection, key))
        m_c.templateBox->setPlainText(text.empty() ? QStringLiteral("没有获取到内容") : gui::fromGbk(text));
}

ReceivePage* installReceivePage(PageControl& pages, Session& session, QWidget* mainWindow) {
    return new ReceivePage(pages.page(Page::receive), session, mainWindow);
}

}  // namespace velquin::reception
