// Web links on Linux: Qt hands them to xdg-open, which fails unseen where no browser is, so the client
// looks for one first (a desktop entry for the scheme, $BROWSER, a browser program on the path).
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "desktop/Links.h"
#include "gui/LinkLabel.h"
#include "support/TestSupport.h"

using namespace velquin;
namespace fs = std::filesystem;

namespace {

// Checks when a web link is handed to the desktop and when it is held back, with a recording hook
// in the desktop's place. A test starts from bareDesktop, which points the lookup's variables at
// fresh empty folders, may add one trace of a browser, and then opens kForum directly or by a
// click on a LinkLabel. The environment belongs to the whole process, so the fixture saves it in
// SetUp and puts it back in TearDown.
const QString kForum = QStringLiteral("https://forum.example.org/bbs");

class PosixLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An entry left empty here means the variable was not set at all, which differs from one
        // set to an empty text: TearDown unsets the first and writes the second back.
        for (std::size_t i = 0; i < kVariables.size(); ++i)
            if (qEnvironmentVariableIsSet(kVariables[i])) m_saved[i] = qgetenv(kVariables[i]);
        // The hook answers true, so a false from Links::open comes from the lookup and not from a
        // failed hand-over.
        desktop::Links::setHandlerHook([this](const QString& url) {
            handed.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The hook holds this fixture's address, so it has to go before the fixture does.
        desktop::Links::setHandlerHook({});
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            if (m_saved[i])
                qputenv(kVariables[i], *m_saved[i]);
            else
                qunsetenv(kVariables[i]);
        }
    }

    // A desktop without a browser anywhere: the folders the lookup reads are empty ones of this test's own.
    fs::path bareDesktop() {
        // A new number for each call keeps earlier files out of sight: what the second case writes
        // under 2 is not found by the third, which gets 3.
        const fs::path root = m_dir.path() / std::to_string(++m_desktops);
        for (const char* folder : {"data/applications", "config", "bin"}) fs::create_directories(root / folder);
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((root / "data").string()));
        // Set rather than unset: without a value, the XDG rules fall back to the system's own
        // folders, where a real browser's entry may lie.
        qputenv("XDG_DATA_DIRS", QByteArray::fromStdString((root / "data").string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((root / "config").string()));
        qputenv("XDG_CONFIG_DIRS", QByteArray::fromStdString((root / "config").string()));
        qputenv("PATH", QByteArray::fromStdString((root / "bin").string()));
        qunsetenv("BROWSER");
        return root;
    }

    std::vector<QString> handed;

private:
    // These are the six that bareDesktop changes; one added there belongs here too, or its value
    // leaks into later tests. The position links a name to its saved value in m_saved.
    static constexpr std::array kVariables{"XDG_DATA_HOME",   "XDG_DATA_DIRS", "XDG_CONFIG_HOME",
                                           "XDG_CONFIG_DIRS", "PATH",          "BROWSER"};
    std::array<std::optional<QByteArray>, kVariables.size()> m_saved;
    test::TempDir m_dir;
    int m_desktops = 0;
};

}  // namespace

TEST_F(PosixLinksTest, AWebLinkGoesToTheDesktopOnlyWhereABrowserIsFound) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& root)> arrange;
        bool opens;
    };
    const Case cases[] = {
        {"nothing", [](const fs::path&) {}, false},
        {"a desktop entry for the scheme",
         [](const fs::path& root) {
             test::writeFile(root / "data/applications/mimeinfo.cache",
                             "[MIME Cache]\nx-scheme-handler/https=firefox-esr.desktop;\n");
         },
         true},
        {"the user's default browser",
         [](const fs::path& root) {
             test::writeFile(root / "config/mimeapps.list",
                             "[Default Applications]\nx-scheme-handler/https=chromium.desktop\n");
         },
         true},
        {"a handler for another scheme only",
         [](const fs::path& root) {
             test::writeFile(root / "data/applications/mimeinfo.cache",
                             "[MIME Cache]\nx-scheme-handler/tencent=qq.desktop;\n");
         },
         false},
        {"$BROWSER", [](const fs::path&) { qputenv("BROWSER", "w3m"); }, true},
        {"Debian's browser alternative on the path",
         [](const fs::path& root) {
             test::writeFile(root / "bin/x-www-browser", "#!/bin/sh\n");
             fs::permissions(root / "bin/x-www-browser", fs::perms(0755));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handed.clear();
        // The argument is evaluated first, so $BROWSER is cleared before a case sets it.
        c.arrange(bareDesktop());
        EXPECT_EQ(desktop::Links::open(kForum), c.opens);
        EXPECT_EQ(handed, c.opens ? std::vector<QString>{kForum} : std::vector<QString>{});
    }
}

// The label says so when nothing opened its link; its page shows the address and copies it.
TEST_F(PosixLinksTest, ALinkLabelWithoutABrowserSaysItOpenedNothing) {
    bareDesktop();
    gui::LinkLabel forum(QStringLiteral("论坛"), kForum);
    forum.resize(60, 20);
    forum.show();
    QSignalSpy notOpened(&forum, &gui::LinkLabel::notOpened);
    QTest::mouseClick(&forum, Qt::LeftButton);
    EXPECT_TRUE(handed.empty());
    ASSERT_EQ(notOpened.size(), 1);
    EXPECT_EQ(notOpened[0][0].toString(), kForum);
}
