// The first-run settings window: what a new user types becomes the configuration the next start reads.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <QLineEdit>
#include <QPushButton>

#include "app/FirstRunWindow.h"
#include "core/ConfigFile.h"
#include "gui/Messages.h"
#include "support/TestSupport.h"

namespace velquin::test {
namespace {

using app::FirstRunWindow;

class FirstRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        gui::Messages::setAnswerer([](const gui::ShownMessage&) { return true; });
    }
    void TearDown() override { gui::Messages::setAnswerer({}); }

    static void type(FirstRunWindow& w, const char* name, const QString& text) {
        auto* box = w.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        box->setText(text);
    }
    static void save(FirstRunWindow& w) { w.findChild<QPushButton*>(QStringLiteral("save"))->click(); }
    static QStringList messages() {
        QStringList texts;
        for (const auto& m : gui::Messages::shown()) texts << m.text;
        return texts;
    }

    TempDir m_dir;
};

TEST_F(FirstRunTest, WritesAConfigurationTheNextStartReads) {
    const auto file = m_dir.path() / "xdg" / "velquin" / "velquin.ini";
    FirstRunWindow w(file);
    w.show();
    type(w, "server/address", QStringLiteral(" platform.example "));
    type(w, "update/host", QStringLiteral("upd.example:8080"));
    type(w, "contact/service_qq", QStringLiteral("800012345"));
    type(w, "database/password", QStringLiteral("pa;ss#w=rd"));
    save(w);

    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    ASSERT_TRUE(w.written());
    EXPECT_EQ(w.written()->source, file);
#ifndef _WIN32
    // It may hold the database password. (Windows: an owner-only access list, app/Win32PrivateFile.cpp.)
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif

    std::string error;
    const Config read = Config::load(file, m_dir.path(), &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(read.serverAddress, "platform.example");
    EXPECT_EQ(read.updateHost, "upd.example:8080");
    EXPECT_EQ(read.serviceQq, "800012345");
    EXPECT_EQ(read.databasePassword, "pa;ss#w=rd");
    EXPECT_EQ(read.ports.account, 82);
    EXPECT_TRUE(read.notifyEnabled);
    EXPECT_EQ(configIniText(read), configIniText(*w.written()));
}

TEST_F(FirstRunTest, RefusesWithoutTheRequiredValuesOrAWritableFolder) {
    struct Case {
        const char* what;
        QString address;
        QString host;
        bool blockFolder;  // a file stands where the folder should be
        QString message;
    };
    const Case cases[] = {
        {"no address", {}, QStringLiteral("h"), false, QStringLiteral("请填写服务器地址和更新主机。")},
        {"no update host", QStringLiteral("a"), QStringLiteral("  "), false,
         QStringLiteral("请填写服务器地址和更新主机。")},
        {"folder cannot be made", QStringLiteral("a"), QStringLiteral("h"), true, QStringLiteral("无法保存设置到")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gui::Messages::setAnswerer([](const gui::ShownMessage&) { return true; });
        const auto folder = m_dir.path() / c.what;
        if (c.blockFolder) writeFile(folder, "not a folder");
        FirstRunWindow w(folder / "velquin.ini");
        w.show();
        type(w, "server/address", c.address);
        type(w, "update/host", c.host);
        save(w);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().front().startsWith(c.message)) << messages().front().toStdString();
        EXPECT_FALSE(w.written());
        EXPECT_TRUE(w.isVisible());  // the user can correct and save again
        EXPECT_FALSE(std::filesystem::exists(folder / "velquin.ini"));
    }
}

}  // namespace
}  // namespace velquin::test
