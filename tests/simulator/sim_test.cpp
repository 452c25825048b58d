// The simulator over real HTTP: accounts, registration, the wire form of values, routing by port,
// the control interface and the program itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ControlFormat.h"
#include "Simulator.h"
#include "base/Text.h"
#include "core/UrlEncode.h"
#include "support/TestSupport.h"

// Tests the simulator with hand-written request targets instead of the client, so the exact bytes
// in both directions can be compared. Each fixture test has its own simulator and reaches it
// through send and get; the replies, the request log and the control routes are checked against
// literal text. The last test starts the program as a child process, learns its ports from the
// file it writes, and stops it with a signal. The environment declared here is handed on to that
// child.
extern char** environ;

namespace {

namespace sim = velquin::sim;
using velquin::gbk;
using velquin::text::cut;

struct HttpReply {
    int status = 0;  // 0: no exchange
    std::string body;
    std::string contentType;
};

// Sends target exactly as given: the client's own escaping is switched off.
HttpReply send(int port, const std::string& verb, const std::string& target, const std::string& body = {}) {
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false);
    // Any verb other than POST and DELETE is sent as a GET, and the body is used for POST alone.
    httplib::Result result = verb == "POST"     ? client.Post(target, body, "application/octet-stream")
                             : verb == "DELETE" ? client.Delete(target)
                                                : client.Get(target);
    // Without an exchange the default reply is returned, and its status 0 fails any comparison
    // with a real status.
    if (!result) return {};
    return {result->status, result->body, result->get_header_value("Content-Type")};
}

HttpReply get(int port, const std::string& target) {
    return send(port, "GET", target);
}

sim::SimOptions seededOptions() {
    sim::SimOptions options;
    options.seedFile = VELQUIN_SIM_SEED;
    return options;
}

const std::string kZhangSan = "\xD5\xC5\xC8\xFD";  // 张三 in GBK

class SimulatorTest : public ::testing::Test {
protected:
    // Started here and not in a constructor, because ASSERT needs a function that returns void.
    // The error text explains a failed start.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_sim.start(&error)) << error;
    }
    HttpReply account(const std::string& target) { return get(m_sim.ports().account, target); }
    // The password must already be percent-encoded, since the target goes out unchanged.
    std::vector<std::string> signFields(const std::string& user, const std::string& encodedPassword) {
        return cut(account("/sign/username=" + user + "&password=" + encodedPassword).body, "|");
    }

    sim::Simulator m_sim{seededOptions()};
};

TEST_F(SimulatorTest, SignAnswersElevenGbkFieldsOrRefuses) {
    const std::string refusal = gbk("用户名或密码错误");
    // fields lists just the positions worth checking; the total count covers the rest.
    struct Case {
        std::string target;
        std::size_t fieldCount;
        std::vector<std::pair<std::size_t, std::string>> fields;
    };
    // A refusal is an ordinary 200 reply with a single field, so clients tell it from a sign-in by
    // the field count. An unknown user gets the same words as a wrong password. The notice in
    // field 8 keeps its line breaks.
    const Case cases[] = {
        {"/sign/username=demo01&password=demo123456",
         11,
         {{0, "128.50"},
          {1, "36.20"},
          {4, gbk("你喜欢的颜色？")},
          {6, kZhangSan},
          {8, gbk("欢迎使用Velquin接码平台！\r\n新用户充值满50元赠送5元，活动截止本月底。\r\n"
                  "请勿用于违法用途，违者封号处理。")},
          {9, "800012345"},
          {10, gbk("用户")}}},
        {"/sign/username=shop01&password=shop123456", 11, {{10, gbk("商户")}}},
        {"/sign/username=demo01&password=wrong123", 1, {{0, refusal}}},
        {"/sign/username=nobody&password=demo123456", 1, {{0, refusal}}},
        {"/sign/username=&password=", 1, {{0, refusal}}},
        {"/sign/", 1, {{0, refusal}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const HttpReply reply = account(c.target);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.contentType, "text/plain; charset=GBK");
        const auto fields = cut(reply.body, "|");
        // Stops before the indexing below could run past a short refusal.
        ASSERT_EQ(fields.size(), c.fieldCount);
        for (const auto& [index, expected] : c.fields) EXPECT_EQ(fields[index], expected) << "field " << index;
    }
}

TEST_F(SimulatorTest, RegistrationCreatesAccountsAndRefusesInItsOwnWords) {
    const std::string question = velquin::urlEncodeUtf8(gbk("你喜欢的颜色？"));
    // password is fixed to "secret1", so any other password1 is a mismatch. The full name is sent
    // as UTF-8 escapes and is expected back in GBK.
    const auto zc = [&](const std::string& user, const std::string& password1, const std::string& referee) {
        return "/ZC/username=" + user + "&password=secret1&password1=" + password1 +
               "&QQ=12345&Fullname=%E5%BC%A0%E4%B8%89&account=a@b.com&Referee=" + referee + "&problem=" + question +
               "&Answer=%E8%93%9D&type=1";
    };
    struct Step {
        std::string target;
        std::string reply;
    };
    // Order matters: the second new001 is refused because the first one was created. A referee may
    // be given by user ID or by user name, and the last step shows that the order of the keys has
    // no effect.
    const Step steps[] = {
        {zc("new001", "secret1", ""), gbk("注册成功")},
        {zc("new001", "secret1", ""), gbk("用户名已存在")},
        {zc("demo01", "secret1", ""), gbk("用户名已存在")},
        {zc("new002", "other12", ""), gbk("两次输入的密码不一致")},
        {zc("new003", "secret1", "99999"), gbk("推荐人不存在")},
        {zc("new004", "secret1", "10001"), gbk("注册成功")},
        {zc("new005", "secret1", "shop01"), gbk("注册成功")},
        // The same keys in another order.
        {"/ZC/type=1&Referee=&Answer=%E8%93%9D&password1=secret1&username=new006&password=secret1&QQ=12345"
         "&Fullname=%E5%BC%A0%E4%B8%89&account=x&problem=" +
             question,
         gbk("注册成功")},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.target);
        EXPECT_EQ(account(step.target).body, step.reply);
    }

    struct Signed {
        std::string user;
        std::size_t fieldCount;
        std::string referrerId;
    };
    // Refused registrations must leave no account behind, so new002 and new003 cannot sign in.
    // shop01 given as referee is stored as its ID 10002, and "0" stands for no referrer.
    const Signed accounts[] = {{"new001", 11, "0"},     {"new002", 1, ""},       {"new003", 1, ""},
                               {"new004", 11, "10001"}, {"new005", 11, "10002"}, {"new006", 11, "0"}};
    for (const auto& a : accounts) {
        SCOPED_TRACE(a.user);
        const auto fields = signFields(a.user, "secret1");
        ASSERT_EQ(fields.size(), a.fieldCount);
        // A refused sign-in has a single field, so there is nothing more to compare.
        if (a.fieldCount < 11) continue;
        EXPECT_EQ(fields[3], a.referrerId);
        EXPECT_EQ(fields[4], gbk("你喜欢的颜色？"));
        EXPECT_EQ(fields[6], kZhangSan);
        EXPECT_EQ(fields[10], gbk("用户"));
    }
}

TEST_F(SimulatorTest, ValuesSurviveTheWireDecodedExactlyOnce) {
    struct Case {
        std::string encoded;
        std::string decoded;
        bool signsIn;  // amp01's password is a&b=c#d%
    };
    // "%2526" tells one decoding from two: once gives "%26", twice would give "&". The second row
    // also shows that UTF-8 escapes arrive as GBK in the parameters.
    const Case cases[] = {
        {"a%26b%3Dc%23d%25", "a&b=c#d%", true},
        {"%E8%93%9D%26%3D%23%25%2F%3F%E8%89%B2", gbk("蓝&=#%/?色"), false},
        {"%2526", "%26", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        // Empties the log, so that entry 0 below is the request of this row.
        m_sim.clearRequests();
        const std::string target = "/sign/username=amp01&password=" + c.encoded;
        EXPECT_EQ(cut(account(target).body, "|").size(), c.signsIn ? 11U : 1U);
        const auto log = m_sim.requests();
        ASSERT_EQ(log.size(), 1U);
        // The raw path keeps its escapes while the parameters are decoded, so the log shows both
        // what was sent and what was understood.
        EXPECT_EQ(log[0].rawPath, target);
        const sim::Params expected{{"username", "amp01"}, {"password", c.decoded}};
        EXPECT_EQ(log[0].params, expected);
    }
}

TEST_F(SimulatorTest, MethodsAreServedOnTheirOwnPortOnly) {
    const velquin::ServicePorts ports = m_sim.ports();
    // These two share one port, which is why withdraw is absent from the list below.
    EXPECT_EQ(ports.poll, ports.withdraw);
    const std::vector<int> distinct{ports.account, ports.project, ports.user,    ports.takeNumber, ports.release,
                                    ports.poll,    ports.records, ports.sendSms, ports.recharge};
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        for (std::size_t j = i + 1; j < distinct.size(); ++j) EXPECT_NE(distinct[i], distinct[j]);
    }

    // Queued replies give a known body without needing a valid sign-in or number.
    for (const char* method : {"yh_qm", "tj", "yh_qh"}) m_sim.setNextReply(method, "1|" + std::string(method));
    struct Case {
        int port;
        std::string method;
        int status;
        std::string body;
    };
    // The third row asks for yh_qh on the wrong port and gets 404; the fourth still receives the
    // queued reply, which proves that the failed request did not use it up. The last row has
    // nothing queued and gets the method's real answer.
    const Case cases[] = {
        {ports.project, "sign", 404, ""},
        {ports.account, "nosuch", 404, ""},
        {ports.account, "yh_qh", 404, ""},  // its queued reply stays for the right port
        {ports.takeNumber, "yh_qh", 200, "1|yh_qh"},
        {ports.poll, "yh_qm", 200, "1|yh_qm"},
        {ports.withdraw, "tj", 200, "1|tj"},
        {ports.account, "sign", 200, gbk("用户名或密码错误")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " on " + std::to_string(c.port));
        const HttpReply reply = get(c.port, "/" + c.method + "/username=demo01&password=x");
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body, c.body);
    }
}

TEST_F(SimulatorTest, AnInjectedReplyWithACountAnswersThatManyRequests) {
    const int control = m_sim.controlPort();
    // A refused count must queue nothing, otherwise the first answer below would be "x" and not
    // "7|7".
    for (const char* refused : {"abc", "", "1000", "-1"}) {
        EXPECT_EQ(send(control, "POST", std::string("/control/next-reply?method=yh_gx&count=") + refused, "x").status,
                  400)
            << refused;
    }
    EXPECT_EQ(send(control, "POST", "/control/next-reply?method=yh_gx&count=2", "7|7").status, 200);
    const std::string balance = "/yh_gx/username=demo01&password=demo123456";
    EXPECT_EQ(get(m_sim.ports().user, balance).body, "7|7");
    EXPECT_EQ(get(m_sim.ports().user, balance).body, "7|7");
    // Both queued replies are used up, so the third request gets the real answer.
    EXPECT_NE(get(m_sim.ports().user, balance).body, "7|7");
}

TEST_F(SimulatorTest, ControlInterfaceInjectsRepliesAndShowsTheLog) {
    const int control = m_sim.controlPort();
    EXPECT_EQ(get(control, "/control/health").body, "ok\n");
    EXPECT_EQ(get(control, "/control/ports").body, m_sim.portsIni());

    // Contains a "|" and GBK text to show that an injected body is returned byte for byte.
    const std::string maintenance = gbk("系统维护中|请稍后");
    // Replies for one method are queued: the second is added behind the first and does not replace
    // it.
    EXPECT_EQ(send(control, "POST", "/control/next-reply?method=sign", maintenance).status, 200);
    EXPECT_EQ(send(control, "POST", "/control/next-reply?method=sign", "second").status, 200);
    EXPECT_EQ(send(control, "POST", "/control/next-reply?method=nosuch", "x").status, 400);
    EXPECT_EQ(send(control, "POST", "/control/next-reply?method=ZC", "dropped").status, 200);
    // Removes the queued "dropped", so the ZC request below gets its real refusal.
    EXPECT_EQ(send(control, "DELETE", "/control/next-reply?method=ZC").status, 200);

    const std::string demo = "/sign/username=demo01&password=demo123456";
    const std::string chinese = "/sign/username=demo01&password=%E5%BC%A0%26";
    EXPECT_EQ(account(demo).body, maintenance);
    EXPECT_EQ(account(chinese).body, "second");
    // The queue for sign is empty again, and the normal eleven fields return.
    EXPECT_EQ(cut(account(demo).body, "|").size(), 11U);
    EXPECT_EQ(account("/ZC/username=").body, gbk("用户名不能为空"));

    const std::string port = std::to_string(m_sim.ports().account);
    // One line per request, with tabs between port, method, raw path and parameters. A % is
    // written as %25, so %E5 in the path becomes %25E5, and the GBK bytes of 张 appear as %D5%C5.
    // Requests answered by an injected reply are logged too, but calls to the control port are
    // not.
    const std::string expectedLog =
        port + "\tsign\t" + demo + "\tusername=demo01\tpassword=demo123456\n" +  //
        port + "\tsign\t/sign/username=demo01&password=%25E5%25BC%25A0%2526\tusername=demo01\tpassword=%D5%C5&\n" +
        port + "\tsign\t" + demo + "\tusername=demo01\tpassword=demo123456\n" +  //
        port + "\tZC\t/ZC/username=\tusername=\n";
    const std::string logText = get(control, "/control/requests").body;
    EXPECT_EQ(logText, expectedLog);

    // Reading the text back must undo that escaping and give the same entries as the direct call.
    const auto parsed = sim::parseRequestLog(logText);
    const auto direct = m_sim.requests();
    ASSERT_EQ(parsed.size(), 4U);
    ASSERT_EQ(direct.size(), 4U);
    for (std::size_t i = 0; i < direct.size(); ++i) {
        EXPECT_EQ(parsed[i].port, direct[i].port);
        EXPECT_EQ(parsed[i].method, direct[i].method);
        EXPECT_EQ(parsed[i].rawPath, direct[i].rawPath);
        EXPECT_EQ(parsed[i].params, direct[i].params);
    }
    EXPECT_EQ(direct[1].rawPath, chinese);
    // The first two bytes of kZhangSan are its first character, as a Chinese character takes two
    // bytes in GBK.
    EXPECT_EQ(direct[1].params.back().second, kZhangSan.substr(0, 2) + "&");

    EXPECT_EQ(send(control, "DELETE", "/control/requests").status, 200);
    EXPECT_TRUE(m_sim.requests().empty());
}

// Ends the child when a test stops early.
struct ChildProcess {
    // Stays -1 until a child runs. The test for a positive value matters, because kill with -1
    // would signal every process the user may signal. waitpid then collects the child so that no
    // zombie remains.
    pid_t pid = -1;
    ~ChildProcess() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

std::string iniValue(const std::string& ini, const std::string& key) {
    // The newline ties the key to the start of a line, so "port" does not match inside
    // "poll_port". The text searched gets one in front as well, so that a key on the first line is
    // found.
    const std::string marker = "\n" + key + "=";
    const auto at = ("\n" + ini).find(marker);
    if (at == std::string::npos) return {};
    // One less, because at counts the added newline. For "a=1\n" and key "a", at is 0 and the
    // marker has 3 characters, so the value starts at 2 and is "1". A last line without a newline
    // is read to its end.
    const auto start = at + marker.size() - 1;
    return ini.substr(start, ini.find('\n', start) - start);
}

TEST(SimulatorProgram, RunsOnFreePortsAnswersAndStopsOnTerm) {
    const velquin::test::TempDir dir;
    const std::string portsFile = (dir.path() / "ports.ini").string();
    const std::string outFile = (dir.path() / "stdout.txt").string();

    std::vector<std::string> args{VELQUIN_SIM_EXE, "--free-ports", "--ports-out",
                                  portsFile,       "--seed",       VELQUIN_SIM_SEED};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change or go away before the spawn.
    for (auto& arg : args) argv.push_back(arg.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes to a file, which is read after it has ended.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ChildProcess child;
    ASSERT_EQ(posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // The file doubles as the ready signal and is read as soon as it exists, so the test relies on
    // the program having it complete by then.
    ASSERT_TRUE(velquin::test::waitFor([&] { return std::filesystem::exists(portsFile); }));
    const std::string ini = velquin::test::readFile(portsFile);
    EXPECT_EQ(ini.rfind("[server]\naddress=127.0.0.1\n", 0), 0U) << ini;
    for (const char* key :
         {"account_port", "project_port", "user_port", "take_number_port", "release_port", "poll_port", "records_port",
          "send_sms_port", "withdraw_port", "recharge_port", "control_port"}) {
        // A missing key gives an empty value and fails here together with its name.
        EXPECT_GT(velquin::text::toInt(iniValue(ini, key)), 0) << key;
    }
    EXPECT_EQ(iniValue(ini, "poll_port"), iniValue(ini, "withdraw_port"));

    const int accountPort = static_cast<int>(velquin::text::toInt(iniValue(ini, "account_port")));
    // A sign-in with a seeded account shows that the program loaded the file given with --seed.
    const auto fields = cut(get(accountPort, "/sign/username=shop01&password=shop123456").body, "|");
    ASSERT_EQ(fields.size(), 11U);
    EXPECT_EQ(fields[10], gbk("商户"));
    const int controlPort = static_cast<int>(velquin::text::toInt(iniValue(ini, "control_port")));
    EXPECT_EQ(get(controlPort, "/control/health").body, "ok\n");

    ASSERT_EQ(kill(child.pid, SIGTERM), 0);
    int status = 0;
    // WNOHANG returns at once while the child still runs, so waitFor can give up after its time
    // limit instead of hanging on a program that ignores the signal.
    ASSERT_TRUE(velquin::test::waitFor([&] { return waitpid(child.pid, &status, WNOHANG) == child.pid; }));
    // The child has been collected and the system may reuse its ID, so the destructor must not
    // signal it.
    child.pid = -1;
    // Ending through the signal itself would not do: the program has to handle SIGTERM and exit
    // with 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Read after the exit, when buffered output has been written as well.
    EXPECT_NE(velquin::test::readFile(outFile).find("velquin-sim ready account=" + std::to_string(accountPort)),
              std::string::npos);
}

}  // namespace
