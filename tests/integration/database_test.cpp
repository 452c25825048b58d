// The SMS-template query against a real MariaDB server, seeded from sim/db_seed.sql, through the
// read-only account that ./dev test creates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/Text.h"
#include "core/SmsTemplates.h"
#include "platform/Database.h"

using namespace velquin;

namespace {

// Checks the template query and DatabaseConnection against a live server whose port, user and
// password come from the environment. When one of these variables is unset, testAccount gives
// nothing and the fixture's tests are skipped. Otherwise SetUp opens a fresh connection for each
// of them. The last test has no fixture, so its null and refused connections are checked even
// without a database.
std::optional<DatabaseAccount> testAccount() {
    const char* port = std::getenv("VELQUIN_TEST_DB_PORT");
    const char* user = std::getenv("VELQUIN_TEST_DB_USER");
    const char* password = std::getenv("VELQUIN_TEST_DB_PASSWORD");
    if (!port || !user || !password) return std::nullopt;
    DatabaseAccount account;
    account.host = "127.0.0.1";
    account.port = std::atoi(port);
    account.user = user;
    account.password = password;
    account.database = "ch";
    return account;
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        account = testAccount();
        // A skip or a fatal failure in SetUp keeps the test body from running, so the bodies can
        // use account and connection without checking them.
        if (!account) GTEST_SKIP() << "no test database (./dev test starts one)";
        connection = DatabaseConnection::open(*account);
        ASSERT_NE(connection, nullptr);
    }
    std::optional<DatabaseAccount> account;
    std::unique_ptr<DatabaseConnection> connection;
};

}  // namespace

TEST_F(DatabaseTest, TemplateQueryByBoundProjectId) {
    struct Case {
        std::string id;
        std::vector<std::string> templates;
    };
    // One empty template (1009), two templates in order (1010) and no template (999999) are
    // different results and must stay distinct.
    const std::vector<Case> cases{
        {"1001", {gbk("【青橙外卖】您的验证码是638214，5分钟内有效，请勿告诉他人。")}},
        // 誠 is D5 5C in GBK: its second byte is a backslash and must come back untouched.
        {"1005", {gbk("【誠信商城】您正在修改密码，验证码 318806，切勿泄露给任何人。")}},
        {"1009", {""}},
        {"1010", {gbk("【双行项目】第一条模板，验证码 111111。"), gbk("【双行项目】第二条模板，验证码 222222。")}},
        {"999999", {}},
        {"", {}},
        // A quote cannot leave the bound value: nothing matches, nothing breaks.
        {"1001' OR '1'='1", {}},
        {"1001\\' OR 1=1 -- ", {}},
        {gbk("您未收藏"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text::gbkToUtf8(c.id));
        EXPECT_EQ(readSmsTemplates(connection.get(), c.id), c.templates);
    }
    // The same connection answers for 1005 again after the ids with quotes, so those must have
    // left it usable. The size is compared in bytes, which would show an added or lost backslash.
    EXPECT_EQ(readSmsTemplates(connection.get(), "1005").front().size(),
              gbk("【誠信商城】您正在修改密码，验证码 318806，切勿泄露给任何人。").size());
    // The opening bracket takes two bytes in GBK, so the character under test starts at offset 2.
    EXPECT_EQ(readSmsTemplates(connection.get(), "1005").front().substr(2, 2), "\xD5\x5C");
}

TEST_F(DatabaseTest, SelectBindsEveryParameterAndRejectsAMismatch) {
    // ORDER BY fixes which row comes first; without it the server may return the two in either
    // order and the index checks below could fail.
    const auto rows = connection->select(
        "SELECT xiangmu_id, duanxinneirou FROM xiangmu_liebiao "
        "WHERE xiangmu_id IN (?, ?) ORDER BY id",
        {"1002", "1003"});
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->columns, (std::vector<std::string>{"xiangmu_id", "duanxinneirou"}));
    ASSERT_EQ(rows->rows.size(), 2u);
    EXPECT_EQ(rows->rows[0][0], std::optional<std::string>("1002"));
    EXPECT_EQ(rows->rows[1][0], std::optional<std::string>("1003"));
    // One placeholder and no value: the result is empty, not a query run with a missing parameter.
    EXPECT_FALSE(connection->select("SELECT * FROM xiangmu_liebiao WHERE xiangmu_id = ?", {}));
    EXPECT_FALSE(connection->select("SELECT * FROM no_such_table WHERE a = ?", {"1"}));
    // Runs after two failed selects on the same connection, so it also shows that they did not
    // spoil it.
    const auto nulls = connection->select("SELECT NULL AS n, ? AS echoed", {gbk("中文")});
    ASSERT_TRUE(nulls);
    ASSERT_EQ(nulls->rows.size(), 1u);
    // A NULL cell is nullopt, which keeps it apart from an empty string.
    EXPECT_EQ(nulls->rows[0][0], std::nullopt);
    EXPECT_EQ(nulls->rows[0][1], std::optional<std::string>(gbk("中文")));
}

TEST_F(DatabaseTest, TheClientAccountCanOnlyRead) {
    // This statement has to succeed, or the refusals below could come from an execute that fails
    // for everything.
    EXPECT_TRUE(connection->execute("set names GBK"));
    EXPECT_FALSE(connection->execute("INSERT INTO xiangmu_liebiao (xiangmu_id) VALUES ('1')"));
    EXPECT_FALSE(connection->execute("DELETE FROM xiangmu_liebiao"));
    EXPECT_FALSE(connection->execute("CREATE TABLE ch.extra (a INT)"));
    EXPECT_EQ(readSmsTemplates(connection.get(), "1001").size(), 1u);  // the failures left it usable
}

// ed25519 is signed into by a plugin of the client library: on Windows a DLL beside the program, which
// a second run of this case under Wine finds there whatever MARIADB_PLUGIN_DIR names.
TEST_F(DatabaseTest, Ed25519AccountSignsIn) {
    const char* user = std::getenv("VELQUIN_TEST_DB_ED25519_USER");
    const char* password = std::getenv("VELQUIN_TEST_DB_ED25519_PASSWORD");
    // Fails where SetUp would skip: this line is reached only when the main test account is
    // configured, so missing variables here mean an incomplete setup.
    ASSERT_TRUE(user && password) << "./dev test creates the ed25519 account beside the other";
    // The copy keeps host, port and database, so only the sign-in differs.
    DatabaseAccount ed25519 = *account;
    ed25519.user = user;
    ed25519.password = password;
    const auto signedIn = DatabaseConnection::open(ed25519);
    ASSERT_NE(signedIn, nullptr);
    EXPECT_EQ(readSmsTemplates(signedIn.get(), "1001").size(), 1u);
    ed25519.password += "-wrong";
    // The refusal shows that the password counts, and that the success above was not a server
    // letting anyone in.
    EXPECT_EQ(DatabaseConnection::open(ed25519), nullptr);
}

TEST(DatabaseConnection, NoConnectionIsSilentAndYieldsNothing) {
    EXPECT_TRUE(readSmsTemplates(nullptr, "1001").empty());

    DatabaseAccount nowhere;
    nowhere.host = "127.0.0.1";
    nowhere.port = 1;  // nothing listens on port 1
    nowhere.user = "velquin_ro";
    nowhere.database = "ch";
    EXPECT_EQ(DatabaseConnection::open(nowhere), nullptr);

    // Here the server is reached and turns the sign-in down, whereas the case above fails before
    // any sign-in.
    if (auto account = testAccount()) {
        account->password += "-wrong";
        EXPECT_EQ(DatabaseConnection::open(*account), nullptr);
    }
}
