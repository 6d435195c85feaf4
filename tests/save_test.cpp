// The save code: build, write, and the login's decode with its error lines
// and the orderly stop.
#include "save/save.h"
#include "shell/toolkit.h"
#include "support/harness.h"

namespace {

using test::GameTest;

class SaveCode : public GameTest {};

struct BuildCase {
    int coins, ch1, ch2;
    int ac[3];
    int shop[2];
    const char* code;
};

TEST_F(SaveCode, Build) {
    const BuildCase cases[] = {
        {0, 0, 0, {0, 0, 0}, {0, 0}, "Q0000"},
        {10, 1, 0, {0, 0, 0}, {0, 0}, "Wa000"},
        {59, 0, 0, {0, 0, 0}, {0, 0}, "Y0000"},   // units are dropped
        {250, 7, 1, {1, 1, 1}, {1, 1}, "Mg73a"},  // the last coin character
        {260, 0, 0, {0, 0, 0}, {0, 0}, "M0000"},  // larger balances write 250
        {100000, 0, 0, {0, 0, 0}, {0, 0}, "M0000"},
        {30, 3, 0, {0, 1, 0}, {1, 0}, "Rc210"},
        {0, 0, 0, {2, 1, 5}, {0, 2}, "Q0200"},  // only entries equal to 1 count
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dd::out(c.coins, c.ch1, c.ch2, c.ac, c.shop), c.code) << c.coins;
    }
}

struct DecodeCase {
    const char* code;
    int coin, cs1, cs2;
    int ac[3];
    int shop[2];
    int status;        // 0, or 1 for the orderly stop
    int bad_lines;     // "读入数据错误" lines
};

TEST_F(SaveCode, LoginDecode) {
    const DecodeCase cases[] = {
        {"Q0000", 0, 0, 0, {0, 0, 0}, {0, 0}, 0, 0},
        {"Mg73a", 250, 7, 1, {1, 1, 1}, {1, 1}, 0, 0},
        {"Wa000", 10, 1, 0, {0, 0, 0}, {0, 0}, 0, 0},
        {"QgZ70", 0, 7, 0, {1, 1, 0}, {1, 1}, 0, 0},  // Z is 35; 7 sets both purchases
        {"Q0a00", 0, 0, 0, {0, 1, 0}, {0, 0}, 0, 0},  // a reads as A (10)
        {"Q0800", 0, 0, 0, {0, 0, 0}, {0, 0}, 0, 0},  // 8 keeps no low bits
        {"?0000", 0, 0, 0, {0, 0, 0}, {0, 0}, 0, 0},  // unknown coin: 0, silently
        {"Q0#00", 0, 0, 0, {0, 0, 0}, {0, 0}, 0, 1},
        {"Q0##0", 0, 0, 0, {0, 0, 0}, {0, 0}, 0, 2},
        {"Q0000extra", 0, 0, 0, {0, 0, 0}, {0, 0}, 0, 0},
        {"Qh000", 0, -1, -1, {0, 0, 0}, {0, 0}, 1, 0},
        {"Q5000", 0, -1, -1, {0, 0, 0}, {0, 0}, 1, 0},
        {"QA000", 0, -1, -1, {0, 0, 0}, {0, 0}, 1, 0},
        {"Qa00h", 0, 1, -1, {0, 0, 0}, {0, 0}, 1, 0},
        {"Qa", 0, 1, -1, {0, 0, 0}, {0, 0}, 1, 2},  // a short code: flags bad, then the stop
        {"", 0, -1, -1, {0, 0, 0}, {0, 0}, 1, 2},
    };
    for (const auto& c : cases) {
        dd::reset_state(0);
        dd::cs[1] = dd::cs[2] = -1;  // to see what the decode writes
        auto r = test::play("", [&](dd::Handle h) { dd::load_code(c.code, h); });
        SCOPED_TRACE(c.code);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(dd::coin, c.coin);
        EXPECT_EQ(dd::cs[1], c.cs1);
        EXPECT_EQ(dd::cs[2], c.cs2);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(dd::ac[i], c.ac[i]) << i;
        for (int i = 0; i < 2; ++i) EXPECT_EQ(dd::shop[i], c.shop[i]) << i;
        size_t n = 0;
        for (size_t p = 0; (p = r.transcript.find("[[c 12]]读入数据错误,请检查你的输入\n[[sleep 1000]][[c 7]]", p)) !=
                           std::string::npos;
             ++p)
            ++n;
        EXPECT_EQ(n, static_cast<size_t>(c.bad_lines)) << r.transcript;
        bool stop_line = r.transcript.find("[[c 12]]读入存档码格式错误,代码:0x01\n[[sleep 1000]][[c 7]]") !=
                         std::string::npos;
        EXPECT_EQ(stop_line, c.status == 1) << r.transcript;
    }
}

TEST_F(SaveCode, RoundTripKeepsTensOfCoins) {
    for (int coins : {0, 9, 15, 59, 60, 249, 250}) {
        int a[3] = {1, 0, 1}, s[2] = {1, 0};
        auto d = dd::decode_code(dd::out(coins, 4, 0, a, s));
        EXPECT_EQ(d.coin, coins / 10 * 10);
        EXPECT_EQ(d.cs1, 4);
        EXPECT_EQ(d.ac[2], 1);
        EXPECT_EQ(d.shop[0], 1);
    }
}

TEST_F(SaveCode, OutputWritesTheFileWhole) {
    dd::output("Wa000");
    EXPECT_EQ(test::slurp("userdata.txt"), "Wa000");
    dd::output("Q0000");
    EXPECT_EQ(test::slurp("userdata.txt"), "Q0000");
    // No temporary file is left beside it.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(SaveCode, OutputFailureIsSilentAndKeepsTheOldFile) {
    std::filesystem::create_directory("userdata.txt");  // cannot be replaced by a file
    dd::output("Wa000");
    EXPECT_TRUE(std::filesystem::is_directory("userdata.txt"));
}

}  // namespace
