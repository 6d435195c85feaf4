// The shop: the energy gun for 60 coins, and a shield that is never sold.
#include "screens/screens.h"
#include "shell/toolkit.h"

namespace dd {

namespace {

// An item's name (colour 11 once bought, else 8) and its grade.
void item_head(Handle h, bool bought, std::string_view name, int grade_attr, std::string_view grade) {
    say(h, bought ? 11 : 8, name);
    endl(h);
    say(h, 7, "能力值:");
    say(h, grade_attr, grade);
    endl(h);
}

void goods(Handle h) {
    item_head(h, shop[0] != 0, "商品1:[能量弹枪]", 4, "C");
    say(h, 7, "描述:新手必备远程武器,价格便宜,子弹还能化为能量体穿墙攻击,买到就是赚到!\n使用方法:按下Ctrl+想要发射子弹的方向(如Ctrl+W,Ctrl+D)即可直接击中对应方向的敌人\n射程:");
    say(h, 4, "很近(2格)");
    endl(h);
    say(h, 7, "价格:");
    say(h, 10, "60金币");
    endl(h);
    say(h, 7, "适用关卡:暂时仅可用于1-5,1-7");
    endl(h);
    endl(h);

    item_head(h, shop[1] != 0, "商品2:[能量护盾]", 6, "B");
    say(h, 7, "描述:新手必备的防御器具,让你进可攻,退可守!");
    endl(h);
    out_text(h, "价格:");
    say(h, 10, "60金币");
    endl(h);
    say(h, 7, "适用关卡:暂无");
    endl(h);
    endl(h);
}

}  // namespace

void shop_list(Handle h) {
    marker(Marker::shop);
    cls(h);
    for (;;) {
        cls(h);
        logo(h);
        say(h, 9, "咕噜的良心商店-童叟无欺");
        endl(h);
        colorclear(h);
        say(h, 7, "温馨提示:咕噜的商店绝对");
        say(h, 13, "非常非常良心且便宜");
        say(h, 7, ",不骗人\nps:你购买的商品只有在标注的适用关卡中才能使用!");
        endl(h);
        say(h, 6, "剩余金币:");
        out_int(h, coin);
        endl(h);
        endl(h);
        goods(h);

        pause(h);
        if (held(h, '1')) {
            if (coin >= 60 && shop[0] == 0) {
                say(h, 10, "你成功买下了商品[能量弹枪]!");
                coin -= 60;
                shop[0] = 1;
            } else if (coin >= 60) {
                say(h, 4, "你已经购买过这件商品了");
            } else {
                say(h, 4, "金币不足,购买失败!");
            }
        } else if (held(h, '2')) {
            // The shield is on show only: it is never sold, whatever the balance.
            say(h, 4, "金币不足,购买失败!");
        } else {
            return;
        }
        endl(h);
        wait(h, 1);
    }
}

}  // namespace dd
