// The client's local history as the app makes it: opened with the main window, handed to the number
// tabs and kept for the statistics, left out when the configuration turns it off, and started anew
// (the user told where the old file went) when its file cannot be read.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "app/ClientFlow.h"
#include "app/Services.h"
#include "core/History.h"
#include "mainwindow/MainWindow.h"
#include "notices/AnnouncementWindow.h"
#include "platform/SafeFiles.h"
#include "support/ClientFixture.h"
#include "support/ModalCloser.h"

namespace velquin::test {
namespace {

using namespace velquin::app;

// Runs the client flow against the simulator and looks at the history through statisticsSource(),
// which is null until the main window is up and stays null with the history off. openMainWindow()
// brings a flow to that point by filling in the login window and closing the notice, and has
// messages answered without a user. Configuration and settings folder are prepared before the flow
// is made, since the store is opened on the way to the main window. The last test records events
// into that store itself and reads the figures off the statistics window.
class HistoryApp : public ClientFixture {
protected:
    // Signed in as the demo account, the notice closed: the main window is up.
    void openMainWindow(ClientFlow& flow) {
        flow.start();
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->requests().size() >= 2, 10000);
        // Answers messages at once, so that none waits for a user. Those shown during the start
        // are then forgotten, and a test sees what came from the sign-in on.
        gui::Messages::setAnswerer([](const gui::ShownMessage&) { return true; });
        gui::Messages::shown().clear();
        login::LoginWindow& login = flow.loginWindow();
        control<QLineEdit>(&login, "编辑框_用户名")->setText(QStringLiteral("demo01"));
        control<QLineEdit>(&login, "编辑框_密码")->setText(QStringLiteral("demo123456"));
        QTest::mouseClick(control<QPushButton>(&login, "按钮1"), Qt::LeftButton);
        ASSERT_NE(flow.announcementWindow(), nullptr);
        flow.announcementWindow()->close();
        QTRY_VERIFY_WITH_TIMEOUT(flow.mainWindow() != nullptr, 5000);
    }
};

TEST_F(HistoryApp, OpenedWithTheMainWindowUnlessTurnedOff) {
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        // Clears what the round before left: the file from the enabled round would otherwise still
        // be there when the disabled one expects none.
        std::filesystem::remove_all(settingsRoot());
        m_config.historyEnabled = enabled;
        ClientFlow flow(m_config, startupOptions(), m_clock);
        EXPECT_EQ(flow.statisticsSource(), nullptr);
        openMainWindow(flow);
        EXPECT_EQ(flow.statisticsSource() != nullptr, enabled);
        EXPECT_EQ(std::filesystem::exists(historyFile(m_config)), enabled);
        if (enabled) {
            EXPECT_TRUE(flow.statisticsSource()->projects().empty());
        }
    }
}

TEST_F(HistoryApp, AFileThatCannotBeReadIsMovedAsideAndTheUserToldWhere) {
    std::filesystem::create_directories(settingsRoot());
    writeFile(historyFile(m_config), std::string(4096, 'x'));
    ClientFlow flow(m_config, startupOptions(), m_clock);
    openMainWindow(flow);
    ASSERT_NE(flow.statisticsSource(), nullptr);
    // The message may come after the main window, so it is waited for; back() is then the latest
    // one.
    QTRY_VERIFY_WITH_TIMEOUT(!gui::Messages::shown().empty(), 5000);
    const QString text = gui::Messages::shown().back().text;
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(settingsRoot()))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(text.contains(QString::fromStdString(files::printable(aside[0])))) << text.toStdString();
    EXPECT_EQ(readFile(aside[0]), std::string(4096, 'x'));
}

// The menu's 本机统计 shows what the desks recorded into the history the flow keeps.
TEST_F(HistoryApp, TheStatisticsWindowShowsTheHistoryTheFlowKeeps) {
    ClientFlow flow(m_config, startupOptions(), m_clock);
    openMainWindow(flow);
    // The flow hands out its store as a source to read from; recording needs the store itself.
    auto* store = dynamic_cast<history::Store*>(flow.statisticsSource());
    ASSERT_NE(store, nullptr);
    const std::int64_t now = civilSeconds(m_clock->now());
    // An empty after is used for the takes: the event is dated now and has no seconds. The 0 given
    // for the code below is a value and says the code came at once.
    const auto event = [&](history::EventKind kind, const char* number, std::optional<std::int64_t> after) {
        history::Event e;
        e.kind = kind;
        e.when = now + after.value_or(0);
        e.projectId = "1001";
        e.projectName = "project";
        e.number = number;
        e.secondsSinceTake = after;
        return e;
    };
    store->record(event(history::EventKind::takenReceive, "13800000001", {}));
    store->record(event(history::EventKind::takenReceive, "13800000002", {}));
    store->record(event(history::EventKind::codeArrived, "13800000001", 0));
    // Has the recorded events written before the window reads them.
    store->flush();

    std::map<std::string, QString> figures;
    // Has to exist before the item is triggered, as the modal window holds trigger() until it is
    // closed; the labels are read while it is still open.
    const test::ModalCloser closer([&](QWidget* window) {
        for (const char* name : {"标签_本机统计_取号", "标签_本机统计_收码", "标签_本机统计_成功率"})
            if (auto* label = window->findChild<QLabel*>(QString::fromUtf8(name))) figures[name] = label->text();
    });
    const auto actions = flow.mainWindow()->menus().funds->actions();
    const auto item = std::find_if(actions.begin(), actions.end(),
                                   [](QAction* a) { return a->text() == QStringLiteral("本机统计"); });
    ASSERT_NE(item, actions.end());
    (*item)->trigger();
    EXPECT_EQ(closer.closed(), std::vector<std::string>{"velquin::stats::StatisticsWindow"});
    // Two takes and one code: 1 of 2 is 50.0%.
    EXPECT_EQ(figures, (std::map<std::string, QString>{{"标签_本机统计_取号", QStringLiteral("2")},
                                                       {"标签_本机统计_收码", QStringLiteral("1")},
                                                       {"标签_本机统计_成功率", QStringLiteral("50.0%")}}));
}

}  // namespace
}  // namespace velquin::test
