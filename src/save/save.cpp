/*
 * Writes the save code to disk and turns a code back into game state. Rewards pass through
 * pay_and_save and save_code to output; load_code goes the other way, using decode_code and
 * char_change. An unknown flag character only clears its own flags, while a bad progress character
 * ends the run.
 */
#include "save/save.h"

#include "shell/files.h"
#include "shell/layout.h"
#include "shell/toolkit.h"

namespace dd {

bool output(const std::string& code) {
    return write_whole(layout::path(layout::Kind::save_code), code, layout::rule(layout::Kind::save_code).access);
}

bool save_code(Handle h, const std::string& code) {
    if (output(code)) return true;
    say(h, 12, "存档失败:无法写入userdata.txt,请记下存档码:");
    out_text(h, code);
    endl(h);
    colorclear(h);
    return false;
}

namespace {

void bad_data(Handle h) {
    sayln(h, 12, "读入数据错误,请检查你的输入");
    wait(h, 1);
    colorclear(h);
}

// The orderly stop: the error line stays on screen, the run ends with 1.
[[noreturn]] void bad_format(Handle h) {
    sayln(h, 12, "读入存档码格式错误,代码:0x01");
    wait(h, 1);
    colorclear(h);
    throw plat::Stop{1, ""};
}

}  // namespace

void char_change(char c, int* flags, int count, Handle h) {
    // The character fills both flag positions and is read back as achievement bits, so count may
    // not exceed 3; '3' with count 2 sets both flags.
    Decoded d = decode_code(std::string("00") + c + c);
    if (d.ac_bad) {
        bad_data(h);
        for (int i = 0; i < count; ++i) flags[i] = 0;
        return;
    }
    for (int i = 0; i < count; ++i) flags[i] = d.ac[i];
}

void load_code(const std::string& code, Handle h) {
    Decoded d = decode_code(code);
    coin = d.coin;
    char_change(code.size() > 2 ? code[2] : '\0', ac, 3, h);
    char_change(code.size() > 3 ? code[3] : '\0', shop, 2, h);
    if (d.cs1 < 0) bad_format(h);
    cs[1] = d.cs1;
    // A stop here comes after coins, flags and cs[1] were already replaced.
    if (d.cs2 < 0) bad_format(h);
    cs[2] = d.cs2;
}

void pay_and_save(Handle h, int amount, int ch1, int ch2, const std::function<void()>& before_write) {
    get_coin(h, amount);
    const std::string code = out(coin, ch1, ch2, ac, shop);
    if (before_write) before_write();
    save_code(h, code);
}

}  // namespace dd
