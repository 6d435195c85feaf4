// The shop: the gun's price, the three answers, the shield that is never
// sold, and the titles' colours by ownership.
#include <gtest/gtest.h>

#include "screens/screens.h"
#include "support/harness.h"
#include "support/levels.h"

namespace {

using test::count;

// Kept without colour markers, so a test can put the colour it expects in front or count the bare
// text.
const std::string kSold = "你成功买下了商品[能量弹枪]!";
const std::string kOwned = "你已经购买过这件商品了";
const std::string kPoor = "金币不足,购买失败!";
const std::string kGun = "商品1:[能量弹枪]";
const std::string kShield = "商品2:[能量护盾]";

class ShopTest : public test::GameTest {
protected:
    test::Run run(const std::string& script) {
        return test::play(script, [](dd::Handle h) { dd::shop_list(h); });
    }
};

// The balance is looked at before ownership: with 59 coins an owned gun still gets the "too poor"
// answer, and only from 60 does the "already owned" one appear. Exactly 60 is enough and leaves 0;
// 130 leaves 70. Key 2 is answered as too poor even with 500 coins.
TEST_F(ShopTest, AnswersByBalanceAndOwnership) {
    struct Case {
        int coins;
        int owned;
        const char* key;
        std::string answer;
        int coins_after;
        int owned_after;
    } cases[] = {
        {59, 0, "1", kPoor, 59, 0},
        {60, 0, "1", kSold, 0, 1},
        {130, 0, "1", kSold, 70, 1},
        {60, 1, "1", kOwned, 60, 1},
        {59, 1, "1", kPoor, 59, 1},
        {500, 0, "2", kPoor, 500, 0},
        {500, 0, "1+2", kSold, 440, 1},  // both held count as 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + " " + c.key);
        dd::coin = c.coins;
        dd::shop[0] = c.owned;
        dd::shop[1] = 0;
        // The closing B lets the shop draw one more pass after the answer and then leave, so the
        // last screen shows the balance after the purchase.
        auto r = run(std::string("key ") + c.key + "\nkey B\n");
        // The answer in red or green, held for a second, then a fresh pass.
        const int attr = c.answer == kSold ? 10 : 4;
        EXPECT_NE(r.transcript.find("[[c " + std::to_string(attr) + "]]" + c.answer + "\n[[sleep 1000]][[cls]]"),
                  std::string::npos)
            << r.transcript;
        EXPECT_EQ(dd::coin, c.coins_after);
        EXPECT_EQ(dd::shop[0], c.owned_after);
        EXPECT_EQ(dd::shop[1], 0);
        EXPECT_NE(test::last_screen(r.transcript).find("剩余金币:" + std::to_string(c.coins_after)),
                  std::string::npos);
    }
}

TEST_F(ShopTest, AnyOtherKeyLeavesAtOnce) {
    for (const char* key : {"B", "none", "3"}) {
        SCOPED_TRACE(key);
        dd::coin = 100;
        // With 100 coins the trailing key 1 would buy the gun if it were read, so an unchanged
        // balance shows that the shop was left.
        auto r = run(std::string("key ") + key + "\nkey 1\n");
        // A visit of one pass holds two clears; drawing the shop again would add another.
        EXPECT_EQ(count(r.transcript, "[[cls]]"), 2);
        // Each answer is followed by a sleep, so no sleep means no answer was shown.
        EXPECT_EQ(r.transcript.find("[[sleep"), std::string::npos);
        EXPECT_EQ(dd::coin, 100);  // the key 1 after it is never read
    }
}

// The two titles are coloured independently, 11 when owned and 8 when not. The shield's flag is
// set by hand because buying cannot set it.
TEST_F(ShopTest, TitleColourShowsOwnership) {
    struct Case {
        int gun, shield;
    } cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (auto c : cases) {
        dd::shop[0] = c.gun;
        dd::shop[1] = c.shield;
        auto screen = test::last_screen(run("key B\n").transcript);
        EXPECT_NE(screen.find("[[c " + std::to_string(c.gun ? 11 : 8) + "]]" + kGun), std::string::npos);
        EXPECT_NE(screen.find("[[c " + std::to_string(c.shield ? 11 : 8) + "]]" + kShield), std::string::npos);
    }
}

TEST_F(ShopTest, ScreenLayout) {
    dd::coin = 40;
    auto screen = test::last_screen(run("key B\n").transcript);
    // The text runs from the heading to the pause marker, so an added, lost or moved line or
    // colour anywhere between them breaks the match. Both titles have colour 8 because nothing is
    // owned.
    const std::string want =
        "[[c 9]]咕噜的良心商店-童叟无欺\n[[c 7]][[c 7]]温馨提示:咕噜的商店绝对[[c 13]]非常非常良心且便宜[[c 7]],不骗人\nps:你购买的商品只有在标注的适用关卡中才能使用!\n"
        "[[c 6]]剩余金币:40\n\n"
        "[[c 8]]商品1:[能量弹枪]\n[[c 7]]能力值:[[c 4]]C\n[[c 7]]描述:新手必备远程武器,价格便宜,子弹还能化为能量体穿墙攻击,买到就是赚到!\n使用方法:按下Ctrl+想要发射子弹的方向(如Ctrl+W,Ctrl+D)即可直接击中对应方向的敌人\n射程:[[c 4]]很近(2格)\n"
        "[[c 7]]价格:[[c 10]]60金币\n[[c 7]]适用关卡:暂时仅可用于1-5,1-7\n\n"
        "[[c 8]]商品2:[能量护盾]\n[[c 7]]能力值:[[c 6]]B\n[[c 7]]描述:新手必备的防御器具,让你进可攻,退可守!\n价格:[[c 10]]60金币\n"
        "[[c 7]]适用关卡:暂无\n\n[[pause B]]";
    EXPECT_NE(screen.find(want), std::string::npos) << screen;
}

TEST_F(ShopTest, BuyingTwiceSellsOnce) {
    dd::coin = 200;
    // After the first sale 200 - 60 = 140 coins are left, still enough for another gun, so the
    // second 1 reaches the ownership answer and costs nothing.
    auto r = run("key 1\nkey 1\nkey B\n");
    EXPECT_EQ(count(r.transcript, kSold), 1);
    EXPECT_EQ(count(r.transcript, kOwned), 1);
    EXPECT_EQ(dd::coin, 140);
    // The owned gun's title turns bright cyan on the pass after the sale.
    EXPECT_NE(test::last_screen(r.transcript).find("[[c 11]]" + kGun), std::string::npos);
}

}  // namespace
