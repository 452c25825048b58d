// The first-run settings window: what a new user types becomes the configuration the next start reads.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "app/FirstRunWindow.h"
#include "base/Text.h"
#include "core/ConfigFile.h"
#include "gui/Messages.h"
#include "support/SimulatorProcess.h"
#include "support/TestSupport.h"

namespace velquin::test {
namespace {

using app::FirstRunWindow;

// Where the hosts are not the subject, both answer without a request.
Reachability bothAnswer(const Config&) {
    // With both answers true, a save never stops to ask whether to go on, so tests using this can
    // expect an empty message list after a good save.
    return {true, true};
}

// The ten service ports' keys, in the order of the file.
const char* const kServicePorts[] = {"account_port",  "project_port", "user_port",    "take_number_port",
                                     "release_port",  "poll_port",    "records_port", "send_sms_port",
                                     "withdraw_port", "recharge_port"};

// Boxes are found by object name, which has the form section/key of the configuration file, for
// example "update/host". The answerer and the list of shown messages belong to gui::Messages, not
// to the fixture, so what one window leaves there is still there for the next window in the same
// test.
class FirstRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The answerer replies in place of a user, so a message cannot hold up the test. True
        // stands for yes, false for no.
        gui::Messages::setAnswerer([](const gui::ShownMessage&) { return true; });
    }
    // The answerer outlives the fixture object, so it is replaced by an empty one before the next
    // test.
    void TearDown() override { gui::Messages::setAnswerer({}); }

    // Sets the text from the program, which works even on a box in the folded ports panel. The
    // return type is void because ASSERT_NE needs it; on a missing box it leaves this helper only,
    // and the calling test carries on with a recorded failure.
    static void type(FirstRunWindow& w, const char* name, const QString& text) {
        auto* box = w.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        box->setText(text);
    }
    // What the user does: keys into the box, after emptying it.
    static void typeKeys(FirstRunWindow& w, const char* name, const QString& text) {
        auto* box = w.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        box->setFocus();
        // Ctrl+A selects the whole text and Backspace deletes it, so prefilled values such as
        // "old.example" do not end up in front of the new text.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        // Key events carry Latin-1 here; other characters come as an input method commits them.
        const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x80; });
        // The bound is 0x80, so only plain ASCII text is keyed. "平台.example" goes through insert()
        // as a whole because of its first two characters. Empty text also takes the first branch,
        // where keyClicks sends nothing and the box stays empty.
        if (latin1) {
            QTest::keyClicks(box, text);
        } else {
            // The box was emptied above, so inserting at the cursor gives exactly the wanted text.
            box->insert(text);
        }
    }
    static QString text(FirstRunWindow& w, const char* name) {
        auto* box = w.findChild<QLineEdit*>(QString::fromLatin1(name));
        // A missing box gives a marker text instead of a crash, so the comparison in the test
        // fails and shows why.
        return box ? box->text() : QStringLiteral("(no box)");
    }
    // The note beside a box; empty when it is hidden.
    static QString note(FirstRunWindow& w, const char* name) {
        // The label carries the name of its box plus "/problem", for example
        // "server/poll_port/problem".
        auto* label = w.findChild<QLabel*>(QString::fromLatin1(name) + QStringLiteral("/problem"));
        if (!label) return QStringLiteral("(no label)");
        // isVisibleTo(&w) asks whether the label would show if the window did, so it still works
        // after a successful save has closed the window. A label inside the folded ports panel
        // counts as hidden, so a port's note reads as empty until the panel is open.
        return label->isVisibleTo(&w) ? label->text() : QString();
    }
    // click() runs the connected slots before it returns, and the tests look at written(), the
    // notes and the file straight afterwards. A save that finished later would break them.
    static void save(FirstRunWindow& w) { w.findChild<QPushButton*>(QStringLiteral("save"))->click(); }
    static QStringList messages() {
        QStringList texts;
        for (const auto& m : gui::Messages::shown()) texts << m.text;
        return texts;
    }

    // Each test gets a new fixture and so a new folder. Cases looped over inside one test share it
    // and must use separate paths or remove what the previous case wrote.
    TempDir m_dir;
};

TEST_F(FirstRunTest, WritesAConfigurationTheNextStartReads) {
    // Neither "xdg" nor "velquin" exists yet, so the save has to create both folders.
    const auto file = m_dir.path() / "xdg" / "velquin" / "velquin.ini";
    FirstRunWindow w(file);
    w.setHostTrial(bothAnswer);
    w.show();
    // The spaces around the address are deliberate: the value read back below must be
    // "platform.example" without them.
    type(w, "server/address", QStringLiteral(" platform.example "));
    type(w, "update/host", QStringLiteral("upd.example:8080"));
    type(w, "contact/service_qq", QStringLiteral("800012345"));
    // ';', '#' and '=' can have a meaning of their own in an ini file. The password must come back
    // whole, not cut at one of them.
    type(w, "database/password", QStringLiteral("pa;ss#w=rd"));
    save(w);

    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // written() is empty until a save succeeds, so this must stop the test before the value is
    // dereferenced.
    ASSERT_TRUE(w.written());
    EXPECT_EQ(w.written()->source, file);
#ifndef _WIN32
    // It may hold the database password. (Windows: an owner-only access list, app/Win32PrivateFile.cpp.)
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits: a regular file with st_mode 0100600 gives 0600, read and
    // write for the owner and nothing for anybody else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif

    std::string error;
    const Config read = Config::load(file, m_dir.path(), &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(read.serverAddress, "platform.example");
    EXPECT_EQ(read.updateHost, "upd.example:8080");
    EXPECT_EQ(read.serviceQq, "800012345");
    EXPECT_EQ(read.databasePassword, "pa;ss#w=rd");
    // No port was typed, so this is the default the window put in the file.
    EXPECT_EQ(read.ports.account, 82);
    EXPECT_TRUE(read.notifyEnabled);
    // Comparing the whole ini text covers whatever configIniText writes, beyond the values picked
    // out above.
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
    // A host of two spaces counts as missing, and one message covers either missing value. The
    // last case gives only the start of its message, hence the startsWith below.
    const Case cases[] = {
        {"no address", {}, QStringLiteral("h"), false, QStringLiteral("请填写服务器地址和更新主机。")},
        {"no update host", QStringLiteral("a"), QStringLiteral("  "), false,
         QStringLiteral("请填写服务器地址和更新主机。")},
        {"folder cannot be made", QStringLiteral("a"), QStringLiteral("h"), true, QStringLiteral("无法保存设置到")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gui::Messages::setAnswerer([](const gui::ShownMessage&) { return true; });
        // The case's name serves as its folder, so no case sees another's files.
        const auto folder = m_dir.path() / c.what;
        // A regular file under the folder's name makes creating the folder fail.
        if (c.blockFolder) writeFile(folder, "not a folder");
        FirstRunWindow w(folder / "velquin.ini");
        w.setHostTrial(bothAnswer);
        w.show();
        type(w, "server/address", c.address);
        type(w, "update/host", c.host);
        save(w);
        // Exactly one message per case is expected, so the list must not still hold the message of
        // the case before.
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().front().startsWith(c.message)) << messages().front().toStdString();
        EXPECT_FALSE(w.written());
        EXPECT_TRUE(w.isVisible());  // the user can correct and save again
        // In the blocked case the parent is a regular file. exists() reports that as not found
        // rather than throwing, so the check holds for all three cases.
        EXPECT_FALSE(std::filesystem::exists(folder / "velquin.ini"));
    }
}

// Each box says beside it what is wrong with its text, and nothing is saved until every box is right.
TEST_F(FirstRunTest, ChecksEachBoxAndSaysWhatIsWrongBesideIt) {
    const QString noPort = QStringLiteral("端口应是 1 到 65535 的数字");
    const QString noScheme = QStringLiteral("只填主机，不要“http://”之类的前缀");
    const QString noPath = QStringLiteral("只填主机，不要“/”及其后的路径");
    const QString badName = QStringLiteral("主机名只能有字母、数字、“-”和“.”");
    struct Case {
        const char* box;
        QString typed;
        QString note;  // empty: accepted and saved
    };
    const Case cases[] = {
        {"server/address", QStringLiteral("127.0.0.1"), {}},
        {"server/address", QStringLiteral("platform-1.example.com"), {}},
        {"server/address", QStringLiteral("平台.example"), {}},
        {"server/address", QStringLiteral("[::1]"), {}},
        {"server/address", QStringLiteral("127.0.0.1:abc"), QStringLiteral("这里不带端口，各服务的端口在“端口”中设置")},
        {"server/address", QStringLiteral("127.0.0.1:82"), QStringLiteral("这里不带端口，各服务的端口在“端口”中设置")},
        {"server/address", QStringLiteral("http://127.0.0.1:18080/"), noScheme},
        {"server/address", QStringLiteral("127.0.0.1/api"), noPath},
        {"server/address", QStringLiteral("my host"), badName},
        {"server/address", QStringLiteral("a..b"), badName},
        {"update/host", QStringLiteral("127.0.0.1:18080"), {}},
        {"update/host", QStringLiteral("update.example"), {}},
        {"update/host", QStringLiteral("[::1]:8080"), {}},
        {"update/host", QStringLiteral("127.0.0.1:65535"), {}},
        {"update/host", QStringLiteral("127.0.0.1:abc"), noPort},
        {"update/host", QStringLiteral("127.0.0.1:0"), noPort},
        {"update/host", QStringLiteral("127.0.0.1:65536"), noPort},
        {"update/host", QStringLiteral("127.0.0.1:"), noPort},
        {"update/host", QStringLiteral(":8080"), QStringLiteral("缺少主机名")},
        {"update/host", QStringLiteral("https://update.example"), noScheme},
        {"update/host", QStringLiteral("update.example/yh.txt"), noPath},
        {"segment/host", QStringLiteral("seg.example:443"), {}},
        {"segment/host", QStringLiteral("seg.example:4a3"), noPort},
        {"contact/service_qq", QStringLiteral("800012345"), {}},
        {"contact/service_qq", QStringLiteral("8000abc"), QStringLiteral("QQ号只能是数字")},
        {"contact/service_qq", QStringLiteral("8000 12"), QStringLiteral("QQ号只能是数字")},
        {"server/account_port", QStringLiteral("18082"), {}},
        {"server/recharge_port", QStringLiteral("1"), {}},
        {"server/poll_port", QStringLiteral("0"), noPort},
        {"server/poll_port", QStringLiteral("70000"), noPort},
        {"server/user_port", QStringLiteral("8o"), noPort},
        {"server/user_port", {}, QStringLiteral("请填写端口")},
        {"database/port", QStringLiteral("3307"), {}},
        {"database/port", QStringLiteral("-1"), noPort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " = " + c.typed.toStdString());
        // Messages of the previous case would otherwise spoil the check for an empty list below.
        gui::Messages::shown().clear();
        const auto file = m_dir.path() / "checks" / "velquin.ini";
        // All cases write to the same path. Without the removal, a file saved by an accepted case
        // would make the next refused one look saved. Removing a file that is not there is no
        // error.
        std::filesystem::remove(file);
        FirstRunWindow w(file);
        w.setHostTrial(bothAnswer);
        w.show();
        // Both required boxes start out valid, so any note comes from the box under test. If that
        // box is one of these two, typeKeys replaces the value.
        type(w, "server/address", QStringLiteral("127.0.0.1"));
        type(w, "update/host", QStringLiteral("127.0.0.1:8080"));
        auto* ports = w.findChild<QToolButton*>(QStringLiteral("ports"));
        ASSERT_NE(ports, nullptr);
        // True for "server/poll_port" and "database/port", false for "update/host". Such a box
        // needs the panel unfolded first, as a user would do.
        const bool portBox = std::string_view(c.box).ends_with("port");
        EXPECT_FALSE(w.findChild<QWidget*>(QStringLiteral("portsPanel"))->isVisibleTo(&w)) << "folded at first";
        if (portBox) QTest::mouseClick(ports, Qt::LeftButton);
        typeKeys(w, c.box, c.typed);
        // The box takes any text unfiltered: "8o" stays as typed and is judged at the save.
        EXPECT_EQ(text(w, c.box), c.typed);
        save(w);

        EXPECT_EQ(note(w, c.box), c.note);
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
        // An empty expected note means accepted, so the same condition decides whether a value was
        // written and whether the file exists.
        EXPECT_EQ(w.written().has_value(), c.note.isEmpty());
        EXPECT_EQ(std::filesystem::exists(file), c.note.isEmpty());
        if (!c.note.isEmpty()) {
            EXPECT_TRUE(w.isVisible());
            // Starting to mend the text takes the note away (it comes back at the next 保存 if still wrong).
            QTest::keyClick(w.findChild<QLineEdit*>(QString::fromLatin1(c.box)), '1');
            // The added key need not make the text right: "8o" becomes "8o1", still no port, but
            // the note goes until the next save.
            EXPECT_EQ(note(w, c.box), QString());
        } else {
            std::string error;
            const Config read = Config::load(file, m_dir.path(), &error);
            EXPECT_EQ(error, "");
            EXPECT_EQ(configIniText(read), configIniText(*w.written()));
        }
    }
}

// A port that is wrong opens the folded section, so that its note is seen.
TEST_F(FirstRunTest, AWrongPortUnfoldsThePorts) {
    FirstRunWindow w(m_dir.path() / "velquin.ini");
    w.setHostTrial(bothAnswer);
    w.show();
    type(w, "server/address", QStringLiteral("127.0.0.1"));
    type(w, "update/host", QStringLiteral("127.0.0.1:8080"));
    // setText leaves the panel folded, so it is the failed save that must open it.
    type(w, "server/release_port", QStringLiteral("abc"));
    save(w);
    EXPECT_TRUE(w.findChild<QWidget*>(QStringLiteral("portsPanel"))->isVisibleTo(&w));
    EXPECT_EQ(note(w, "server/release_port"), QStringLiteral("端口应是 1 到 65535 的数字"));
    EXPECT_FALSE(w.written());
}

// Before saving, the window asks the update host for its version file and the server's account service
// for a sign without credentials, over real HTTP, and says which one did not answer; the user may save
// even so.
TEST_F(FirstRunTest, TriesBothHostsAndSaysWhichOneDidNotAnswer) {
    std::filesystem::create_directories(m_dir.path() / "host");
    // This is the version file the window requests from the update host, so it has to be in the
    // served folder before the trial runs.
    writeFile(m_dir.path() / "host" / "yh.txt", gbk("版本号:8.16\r\n"));
    SimulatorProcess sim(SimulatorSetup{.updateDir = m_dir.path() / "host"});
    std::string error;
    ASSERT_TRUE(sim.start(&error)) << error;
    const std::string updateHost = "127.0.0.1:" + std::to_string(sim.updatePort());
    // Nothing listens on port 1.
    struct Case {
        const char* what;
        bool serverUp;
        bool updateUp;
        QString serverNote;
        QString updateNote;
        // Only requests to the host that is up can appear here, since the simulator never sees a
        // connection to port 1.
        std::vector<std::string> sent;  // port, method and request target as the simulator logged them
    };
    const std::string account = std::to_string(sim.ports().account);
    const std::string update = std::to_string(sim.updatePort());
    const Case cases[] = {
        {"update host down",
         true,
         false,
         {},
         QStringLiteral("连接不上 127.0.0.1:1"),
         {account + " sign /sign/username=&password="}},
        {"server down",
         false,
         true,
         QStringLiteral("连接不上 127.0.0.1:1（账户服务）"),
         {},
         {update + " yh.txt /yh.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = m_dir.path() / c.what / "velquin.ini";
        FirstRunWindow w(file);  // the product's own trial, with its own time-outs
        w.show();
        type(w, "server/address", QStringLiteral("127.0.0.1"));
        type(w, "update/host", QString::fromStdString(c.updateUp ? updateHost : "127.0.0.1:1"));
        ServicePorts ports = sim.ports();
        // The address box takes no port, so the server is made unreachable through its account
        // port alone. The other nine ports still point at the simulator.
        if (!c.serverUp) ports.account = 1;
        // The order must match kServicePorts, because the loop pairs the two arrays by index:
        // index 5 puts ports.poll into "server/poll_port".
        const int values[] = {ports.account, ports.project, ports.user,    ports.takeNumber, ports.release,
                              ports.poll,    ports.records, ports.sendSms, ports.withdraw,   ports.recharge};
        for (std::size_t i = 0; i < std::size(kServicePorts); ++i)
            type(w, (std::string("server/") + kServicePorts[i]).c_str(), QString::number(values[i]));
        const QString question =
            QStringLiteral("连接不上：\n%1\n\n仍要保存这些设置吗？")
                .arg(c.serverUp ? QStringLiteral("更新主机 127.0.0.1:1") : QStringLiteral("服务器 127.0.0.1:1"));

        // No: the window stays, with the note beside the host that did not answer.
        sim.clearRequests();
        gui::Messages::shown().clear();
        gui::Messages::setAnswerer([](const gui::ShownMessage&) { return false; });
        save(w);
        ASSERT_EQ(messages(), QStringList{question});
        EXPECT_TRUE(gui::Messages::shown().front().question);
        EXPECT_EQ(note(w, "server/address"), c.serverNote);
        EXPECT_EQ(note(w, "update/host"), c.updateNote);
        EXPECT_FALSE(w.written());
        EXPECT_FALSE(std::filesystem::exists(file));
        std::vector<std::string> sent;
        // r.method is the simulator's own name for the call, "sign" or "yh.txt", not an HTTP verb.
        // Comparing the whole list also fails if the live host is asked twice.
        for (const auto& r : sim.requests()) sent.push_back(std::to_string(r.port) + " " + r.method + " " + r.rawPath);
        EXPECT_EQ(sent, c.sent);

        // Yes: saved as typed.
        gui::Messages::setAnswerer([](const gui::ShownMessage&) { return true; });
        // The same window is saved again with nothing retyped. The host is still down, so only the
        // changed answer lets the save through.
        save(w);
        ASSERT_TRUE(w.written());
        // With the server down this is port 1: the value that did not answer is kept as typed.
        EXPECT_EQ(w.written()->ports.account, ports.account);
        EXPECT_TRUE(std::filesystem::exists(file));
    }
}

// velquin --settings: the same window over the configuration in use. Saving changes the values the user
// changed and keeps the rest of the file as it was, comments and keys the window does not show included.
TEST_F(FirstRunTest, SettingsOverAnExistingConfiguration) {
    const auto file = m_dir.path() / "velquin.ini";
    // The comment, the spaces around the first "=", the blank line and the [extra] section are
    // there to show what a save leaves alone. "KEY=" checks that a value may itself end in "=".
    const std::string original =
        "# from the operator\n"
        "[server]\n"
        "address = old.example\n"
        "account_port=18082\n"
        "\n"
        "[update]\n"
        "host=upd.example:8080\n"
        "public_key=KEY=\n"
        "[contact]\n"
        "service_qq=800012345\n"
        "[notify]\n"
        "enabled=0\n"
        "[storage]\n"
        "settings_root=/srv/velquin\n"
        "[extra]\n"
        "unknown=kept\n";
    writeFile(file, original);
    std::string error;
    const Config existing = Config::load(file, m_dir.path(), &error);
    ASSERT_EQ(error, "");

    FirstRunWindow w(file, existing);
    w.setHostTrial(bothAnswer);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velquin 设置"));
    EXPECT_EQ(text(w, "server/address"), QStringLiteral("old.example"));
    EXPECT_EQ(text(w, "update/host"), QStringLiteral("upd.example:8080"));
    EXPECT_EQ(text(w, "update/public_key"), QStringLiteral("KEY="));
    EXPECT_EQ(text(w, "contact/service_qq"), QStringLiteral("800012345"));
    // Keys absent from the file show their defaults: an empty user here, 83 and 3306 for the two
    // ports below.
    EXPECT_EQ(text(w, "database/user"), QString());
    EXPECT_EQ(text(w, "server/account_port"), QStringLiteral("18082"));
    EXPECT_EQ(text(w, "server/project_port"), QStringLiteral("83"));
    EXPECT_EQ(text(w, "database/port"), QStringLiteral("3306"));
    // The file's account port 18082 is not the default 82, so the panel starts unfolded, unlike in
    // a window without an existing configuration.
    EXPECT_TRUE(w.findChild<QWidget*>(QStringLiteral("portsPanel"))->isVisibleTo(&w)) << "a port differs";

    typeKeys(w, "server/address", QStringLiteral("new.example"));
    typeKeys(w, "contact/service_qq", QStringLiteral("900054321"));
    save(w);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    ASSERT_TRUE(w.written());
    EXPECT_EQ(w.written()->source, file);

    // The expected file is the original with two lines replaced, so any other changed byte fails
    // the comparison. The address line also loses its spaces, because a changed value is written
    // as "key=value".
    std::string expected = original;
    expected.replace(expected.find("address = old.example"), std::string("address = old.example").size(),
                     "address=new.example");
    expected.replace(expected.find("service_qq=800012345"), std::string("service_qq=800012345").size(),
                     "service_qq=900054321");
    EXPECT_EQ(readFile(file), expected);
    const Config read = Config::load(file, m_dir.path(), &error);
    EXPECT_EQ(read.serverAddress, "new.example");
    EXPECT_FALSE(read.notifyEnabled);
    EXPECT_EQ(read.settingsRoot, "/srv/velquin");
    EXPECT_EQ(configIniText(read), configIniText(*w.written()));
}

// A file that lacks a required key is mended the same way: the missing key joins its section.
TEST_F(FirstRunTest, SettingsFillInTheMissingKey) {
    const auto file = m_dir.path() / "velquin.ini";
    writeFile(file, "[server]\naddress=127.0.0.1\n[update]\n# ask the operator\n");
    std::string error;
    const Config existing = Config::load(file, m_dir.path(), &error);
    // The load reports the missing host but still returns what it could read. The window relies on
    // that: the address is not typed again below, yet the save succeeds.
    ASSERT_NE(error, "");
    FirstRunWindow w(file, existing);
    w.setHostTrial(bothAnswer);
    w.show();
    typeKeys(w, "update/host", QStringLiteral("127.0.0.1:8080"));
    // Return in a box saves, as 保存 does.
    QTest::keyClick(w.findChild<QLineEdit*>(QStringLiteral("update/host")), Qt::Key_Return);
    ASSERT_TRUE(w.written());
    // The new key goes to the end of the [update] section, after the comment, and the lines before
    // it stay as they were.
    EXPECT_EQ(readFile(file), "[server]\naddress=127.0.0.1\n[update]\n# ask the operator\nhost=127.0.0.1:8080\n");
    // Removes the error of the first load, so the last check speaks for the mended file alone.
    error.clear();
    EXPECT_EQ(Config::load(file, m_dir.path(), &error).updateHost, "127.0.0.1:8080");
    EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace velquin::test
