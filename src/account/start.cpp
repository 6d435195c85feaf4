// The start menu, the login and the registration.
#include "account/account.h"
#include "account/screens.h"
#include "save/save.h"
#include "shell/toolkit.h"

namespace dd {

std::string ask(Handle h, std::string_view prompt, bool echo) {
    say(h, 1, prompt);
    colorclear(h);
    return read_word(h, echo);
}

void refuse(Handle h, std::string_view line) {
    sayln(h, 12, line);
    colorclear(h);
    pause(h);
}

std::string_view refusal(AccessCheck check, std::string_view no_account, std::string_view no_password_file,
                         std::string_view wrong_password) {
    // An empty result means granted, so the three texts must not be empty. The result views the
    // caller's own text and copies nothing; the callers pass literals, which outlive it.
    switch (check) {
    case AccessCheck::no_account: return no_account;
    case AccessCheck::no_password_file: return no_password_file;
    case AccessCheck::wrong_password: return wrong_password;
    case AccessCheck::granted: break;
    }
    return {};
}

namespace {

// One login attempt; true when it succeeded.
bool try_login(Handle h) {
    cls(h);
    logo(h);
    say(h, 8, "===== 用户登录 =====\n");
    std::string name = ask(h, "请输入用户名: ");
    Secret pw;
    pw.text = ask(h, "请输入账号对应的密码: ", false);
    say(h, 1, "是否同意游戏联网检查更新(0/1)：");
    colorclear(h);
    // Asked before any check, so a failed login sets it too.
    ly = read_menu_number(h);

    std::string_view why = refusal(check_access(name, pw.text), "\n登录失败：该用户目录不存在",
                                   "\n登录失败：密码文件读取失败", "\n登录失败：密码错误");
    if (!why.empty()) {
        refuse(h, why);
        return false;
    }

    sayln(h, 10, "\n玩家数据读取成功!按任意键开始游戏");
    colorclear(h);

    // The initial code stands in unless the file gives a word. A file that opens but holds no word
    // keeps it without a notice; only one that cannot be read brings the message below.
    std::string code = initial_code();
    bool opened = false;
    std::string word = first_word(data_file(name), opened);
    if (opened) {
        if (!word.empty()) code = word;
    } else {
        say(h, 12, "\n注：由于游戏在读取存档码时发现了错误，自动将您的存档码设置为");
        out_text(h, code);
        out_text(h, "\n");
        pause(h);
    }
    wait(h, 1);
    load_code(code, h);
    if (ly == 1) get_new(h);
    pause(h);
    return true;
}

// Only prompts and waits for a key; the menu reappears because logup_192 then returns to the loop
// in game_start.
void back_to_start(Handle h) {
    say(h, 8, "按任意键返回开始界面...");
    pause(h);
    colorclear(h);
}

}  // namespace

void game_start(Handle h) {
    // A loop, not mutual calls: any number of attempts keeps the stack flat.
    for (;;) {
        cursor(h, true);
        cls(h);
        logo(h);
        sayln(h, 10, title[rnd(0, 6)]);
        sayln(h, 3, "出品:豆丁工作室");
        sayln(h, 8, "请输入你要进行的操作");
        colorclear(h);
        out_text(h, "1.登录账号");
        endl(h);
        out_text(h, "2.注册账号");
        endl(h);
        out_text(h, "3.下载存档&导入存档\n");
        endl(h);
        sayln(h, 14, "注:以上操作均在本机电脑上完成");
        sayln(h, 13, "小贴士:如果想在另一台电脑上玩,只需要下载自己的存档并上传即可!");
        colorclear(h);
        int choice = read_menu_number(h);
        // A successful login is the only way out of the loop. A failed one, a registration or an
        // export comes back here and the menu is drawn again. Any number but 1 and 2, not just 3,
        // opens the export and import screen.
        if (choice == 1) {
            if (try_login(h)) return;
        } else if (choice == 2) {
            logup_192(h);
        } else {
            download(h);
        }
    }
}

void login_192(Handle h) {
    // game_start returns only after a login succeeds, so either way an account's save code has
    // been loaded when this returns.
    if (!try_login(h)) game_start(h);
}

void logup_192(Handle h) {
    cls(h);
    say(h, 8, "===== 用户注册 =====\n");
    std::string name = ask(h, "请输入用户名: ");
    Secret pw;
    pw.text = ask(h, "请设置登录密码: ", false);

    if (!name_portable(name)) return back_to_start(h);
    // Letter case is ignored here: with a folder "Abc" present, "ABC" is refused, since some
    // systems would open the same folder for both.
    if (name_taken(name)) {
        say(h, 12, "\n错误：该用户名已被注册，无法重复创建！\n");
        return back_to_start(h);
    }

    // An empty record, from missing random bytes or a failed hash, needs no test here:
    // create_account answers it with `failed` before making any folder.
    Secret record;
    record.text = make_record(pw.text, new_record_iterations());
    Created made = create_account(name, record.text);
    if (made == Created::taken) {
        // Registered by another run since the check above.
        say(h, 12, "\n错误：该用户名已被注册，无法重复创建！\n");
        return back_to_start(h);
    }
    if (made == Created::failed) {
        say(h, 12, "\n注册失败：无法保存用户数据\n");
        return back_to_start(h);
    }
    // Registering does not log the player in; the new account is entered through choice 1 of the
    // menu.
    say(h, 10, "\n注册成功！已保存用户数据\n");
    say(h, 8, "按任意键返回主界面...");
    pause(h);
    colorclear(h);
}

}  // namespace dd
