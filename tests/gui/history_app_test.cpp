// The client's local history as the app makes it: opened with the main window, handed to the number
// tabs and kept for the statistics, left out when the configuration turns it off, and started anew
// (the user told where the old file went) when its file cannot be read.
#include <QTest>

#include "app/ClientFlow.h"
#include "app/Services.h"
#include "core/History.h"
#include "mainwindow/MainWindow.h"
#include "notices/AnnouncementWindow.h"
#include "platform/SafeFiles.h"
#include "support/ClientFixture.h"

namespace velquin::test {
namespace {

using namespace velquin::app;

class HistoryApp : public ClientFixture {
protected:
    // Signed in as the demo account, the notice closed: the main window is up.
    void openMainWindow(ClientFlow& flow) {
        flow.start();
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->requests().size() >= 2, 10000);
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
    QTRY_VERIFY_WITH_TIMEOUT(!gui::Messages::shown().empty(), 5000);
    const QString text = gui::Messages::shown().back().text;
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(settingsRoot()))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(text.contains(QString::fromStdString(files::printable(aside[0])))) << text.toStdString();
    EXPECT_EQ(readFile(aside[0]), std::string(4096, 'x'));
}

}  // namespace
}  // namespace velquin::test
