// Links on Windows: 客服中心's tencent:// link and the forum's go to the shell when Windows knows a handler
// for their scheme, which a messenger registers as a URL protocol (here in the run's own Wine prefix).
#include <windows.h>

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <vector>

#include "desktop/Links.h"
#include "gui/LinkLabel.h"
#include "gui/Messages.h"
#include "mainwindow/MainWindow.h"
#include "support/FakeClock.h"
#include "support/SignedInFixture.h"

using namespace velquin;

namespace {

// SetUp, the registration and its removal all have to name this same key, or a registration would
// outlive its test.
const wchar_t kKey[] = L"Software\\Classes\\tencent";
// The number after uin is the serviceQq that SetUp puts into the account; the two have to change
// together.
const QString kServiceLink = QStringLiteral("tencent://message/?uin=800012345&Site=&Menu=yes");

// A messenger's registration of tencent:// for this user, which Windows shows under HKEY_CLASSES_ROOT.
class QqRegistration final {
public:
    // Windows takes a scheme for a URL protocol when its key carries a value named "URL Protocol";
    // the presence of the value is what counts. EXPECT is used because ASSERT cannot return from a
    // constructor.
    QqRegistration() {
        HKEY key = nullptr;
        EXPECT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size is given in bytes and includes the terminating null, as REG_SZ data requires.
        const wchar_t empty[] = L"";
        ::RegSetValueExW(key, L"URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(empty), sizeof empty);
        ::RegCloseKey(key);
    }
    // Deletes the key with everything below it, so the registration ends with the scope of the
    // object.
    ~QqRegistration() { ::RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }
    Q_DISABLE_COPY_MOVE(QqRegistration)
};

class Win32LinksTest : public test::SignedInFixture {
protected:
    // A key left by an aborted run is removed first, so each test begins unregistered. Account and
    // clock are set before a test builds its window from them.
    void SetUp() override {
        SignedInFixture::SetUp();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
        signedIn.account.serviceQq = "800012345";
        signedIn.clock =
            std::make_shared<test::FakeClock>(LocalDateTime{2026, 3, 14, 9, 30, 0}, test::FakeClock::Pauses::manual);
        // The hook records the link where the shell would get it, and its true reports the link as
        // opened.
        desktop::Links::setHandlerHook([this](const QString& url) {
            handed.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture, so it has to be gone before the fixture is.
        desktop::Links::setHandlerHook({});
        SignedInFixture::TearDown();
    }

    std::vector<QString> handed;
};

}  // namespace

TEST_F(Win32LinksTest, CustomerServiceOpensQqWhereItIsRegisteredElseShowsAndCopiesTheNumber) {
    mainwindow::MainWindow window(signedIn.platform, *signedIn.clock, {});
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.firstActivationDone(); }, 10000));
    {
        // The registration lives for this block alone. The check after the block relies on its
        // destructor having removed the key.
        const QqRegistration qq;
        EXPECT_TRUE(desktop::Links::hasSchemeHandler(QStringLiteral("tencent")));
        QTest::mouseClick(window.toolbarButton(mainwindow::ToolbarButton::support), Qt::LeftButton);
        EXPECT_EQ(handed, std::vector<QString>{kServiceLink});
        EXPECT_TRUE(gui::Messages::shown().empty());
    }
    EXPECT_FALSE(desktop::Links::hasSchemeHandler(QStringLiteral("tencent")));
    // Link and clipboard from the first click are cleared, so that what follows can come from the
    // second click alone.
    handed.clear();
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(window.toolbarButton(mainwindow::ToolbarButton::support), Qt::LeftButton);
    EXPECT_TRUE(handed.empty());
    // ASSERT, because the next line reads the first message and there must be one.
    ASSERT_EQ(gui::Messages::shown().size(), 1u);
    EXPECT_EQ(gui::Messages::shown()[0].text,
              QStringLiteral("本机没有可打开QQ的程序。客服QQ：800012345（已复制到剪贴板）"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("800012345"));
}

// SetUp removed the tencent key and nothing registers it here, so an https link must not depend on
// it.
TEST_F(Win32LinksTest, TheForumLinkGoesToTheShellWhateverIsRegistered) {
    gui::LinkLabel forum(QStringLiteral("论坛"), QStringLiteral("https://forum.example.org/bbs"));
    forum.resize(60, 20);
    forum.show();
    QTest::mouseClick(&forum, Qt::LeftButton);
    EXPECT_EQ(handed, std::vector<QString>{QStringLiteral("https://forum.example.org/bbs")});
}
