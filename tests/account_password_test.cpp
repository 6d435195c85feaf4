// Password records: made by the game, checked by an independent
// implementation, and the check's handling of older and damaged files.
#include <gtest/gtest.h>

#include "account/account.h"
#include "account/screens.h"
#include "account_fixture.h"

namespace {

namespace fs = std::filesystem;

// Python's hashlib: does `record` hold the hash of the UTF-8 password?
constexpr const char* PY_VERIFY = R"(
import base64, hashlib, hmac, sys
algo, n, salt, h = open(sys.argv[1], 'rb').read().decode('ascii').split('$')
got = hashlib.pbkdf2_hmac('sha256', sys.argv[2].encode('utf-8'), salt.encode('ascii'), int(n))
sys.exit(0 if algo == 'pbkdf2_sha256' and hmac.compare_digest(base64.b64encode(got).decode(), h) else 1)
)";

// Python makes a record the way other tools do.
constexpr const char* PY_MAKE = R"(
import base64, hashlib, sys
n, salt = int(sys.argv[2]), sys.argv[3]
h = base64.b64encode(hashlib.pbkdf2_hmac('sha256', sys.argv[1].encode('utf-8'), salt.encode(), n)).decode()
print('pbkdf2_sha256$%d$%s$%s' % (n, salt, h), end='')
)";

class Records : public test::AccountTest {};

TEST_F(Records, RegistrationAtTheDefaultCostIsVerifiedByPython) {
    env.set("DOUDING_PBKDF2_ITERATIONS", std::nullopt);
    auto r = test::play("type 张三\ntype 豆丁的口令\nkey none\n", [](dd::Handle h) { dd::logup_192(h); });
    fs::path file = account("张三") / "password" / "password.bqz";
    std::string record = test::slurp(file);
    ASSERT_EQ(record.rfind("pbkdf2_sha256$600000$", 0), 0u) << record;
    // 16 salt bytes as 32 hex digits, then a 32-byte hash in base64.
    auto parts_at = record.find('$', 21);
    ASSERT_EQ(parts_at, 21u + 32u);
    EXPECT_EQ(record.size() - parts_at - 1, 44u);
    EXPECT_EQ(test::run_program({"python3", "-c", PY_VERIFY, file.string(), "豆丁的口令"}), 0);
    EXPECT_EQ(test::run_program({"python3", "-c", PY_VERIFY, file.string(), "豆丁的口令x"}), 1);
}

TEST_F(Records, EveryRecordHasItsOwnSalt) {
    std::string a = dd::make_record("same", 1000), b = dd::make_record("same", 1000);
    EXPECT_NE(a, b);
    EXPECT_TRUE(dd::password_check("same", a));
    EXPECT_TRUE(dd::password_check("same", b));
}

TEST_F(Records, RecordsOfOtherToolsAndOtherCostsAreAccepted) {
    // The count comes from the record, so raising the cost later keeps old
    // records valid.
    for (const char* n : {"1000", "2500", "1"}) {
        SCOPED_TRACE(n);
        std::string record;
        ASSERT_EQ(test::run_program({"python3", "-c", PY_MAKE, "张三pw", n, "someSalt"}, &record), 0);
        EXPECT_TRUE(dd::password_check(test::gbk("张三pw"), record)) << record;
        EXPECT_FALSE(dd::password_check(test::gbk("张三pW"), record));
        EXPECT_FALSE(dd::password_check(record, record));
    }
}

TEST_F(Records, PlainTextAndDamagedRecords) {
    // A sound record of "pw", and its salt and hash: damaged around them, a
    // record would still match "pw" if it were read leniently.
    const std::string good = dd::make_record("pw", 1000);
    const std::string salt_hash = good.substr(std::string_view("pbkdf2_sha256$1000$").size());
    struct Case {
        std::string stored;
        const char* typed;
        bool ok;
    } cases[] = {
        {good, "pw", true},
        {good, "pW", false},
        {"secret", "secret", true},
        {"secret", "Secret", false},
        {"secret", "secretx", false},
        {"secret", "secre", false},
        {"", "", false},
        {"pbkdf2", "pbkdf2", true},  // no scheme marker: a plain password
        // Names the scheme but is damaged: matches nothing, not even itself.
        {"pbkdf2_sha256$", "pbkdf2_sha256$", false},
        {"pbkdf2_sha256$1000$salt", "pbkdf2_sha256$1000$salt", false},
        {"pbkdf2_sha256$0$salt$AAAA", "pbkdf2_sha256$0$salt$AAAA", false},
        {"pbkdf2_sha256$01000$" + salt_hash, "pw", false},
        {"pbkdf2_sha256$1000 $" + salt_hash, "pw", false},
        {"pbkdf2_sha256$abc$salt$AAAA", "pbkdf2_sha256$abc$salt$AAAA", false},
        {"pbkdf2_sha256$1000$$AAAA", "x", false},
        {"pbkdf2_sha256$1000$salt$", "x", false},
        {"pbkdf2_sha256$1000$salt$AA$AA", "x", false},
        // Would take minutes to check: refused at once.
        {"pbkdf2_sha256$999999999$salt$AAAA", "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored + " / " + c.typed);
        EXPECT_EQ(dd::password_check(c.typed, c.stored), c.ok);
    }
}

TEST_F(Records, PlainTextIsComparedAsTypedBytes) {
    // Older releases stored the GBK bytes the console gave them.
    std::string word = test::gbk("密码");
    EXPECT_TRUE(dd::password_check(test::gbk("密码"), word));
    EXPECT_FALSE(dd::password_check("密码", word));  // the UTF-8 bytes differ
}

TEST_F(Records, CostOfNewRecordsIsASetting) {
    struct Case {
        const char* value;
        int want;
    } cases[] = {{nullptr, 600000}, {"1000", 1000}, {"1200000", 1200000}, {"999", 600000},
                 {"0", 600000},     {"-5", 600000}, {"12abc", 600000},    {"", 600000},
                 {"99999999999", 600000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        env.set("DOUDING_PBKDF2_ITERATIONS", c.value ? std::optional<std::string>(c.value) : std::nullopt);
        EXPECT_EQ(dd::new_record_iterations(), c.want);
    }
}

}  // namespace
