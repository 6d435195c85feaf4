// Export of an account folder to the desktop and import back from it.
#include "account/account.h"
#include "account/screens.h"
#include "shell/toolkit.h"

namespace dd {

using layout::Kind;

namespace {

// One entry of a copy, `e` being what it is. Only regular files are read
// (a pipe or a device could hang the game) and links are never followed,
// so a copy takes nothing from outside the folder; like a folder deeper
// than an account, they are skipped without counting as a failure. A name just
// listed that cannot be looked at is a failed copy, never a file left out.
bool copy_entry(Entry e, const std::string& from, const std::string& to) {
    if (e == Entry::missing) return false;
    if (e != Entry::file) return true;
    auto bytes = read_file(from);
    // The write renames onto `to`: a link there is replaced, never written
    // through.
    return bytes && write_whole(to, *bytes, layout::rule(Kind::account).access);
}

// A folder to copy into: an existing real folder, or one made now. Never a
// link, so nothing is written outside the destination.
bool into_dir(const std::string& path) {
    Entry e = entry_at(path);
    if (e == Entry::dir) return true;
    return e == Entry::missing && make_dir(path, layout::rule(Kind::account).access);
}

// Copies the entries `names` of `from` into `to`, folders `depth` levels
// down; a folder deeper than that is skipped.
bool copy_levels(const std::string& from, const std::string& to, const std::vector<std::string>& names, int depth) {
    bool ok = true;
    for (const std::string& name : names) {
        if (layout::is_leftover_name(name)) continue;
        std::string src = from + "/" + name;
        std::string dst = to + "/" + name;
        Entry e = entry_at(src);
        if (e != Entry::dir || depth <= 1) {
            if (!copy_entry(e, src, dst)) ok = false;
            continue;
        }
        auto inner = list_dir(src);
        if (!inner || !into_dir(dst) || !copy_levels(src, dst, *inner, depth - 1)) ok = false;
    }
    return ok;
}

}  // namespace

bool copy_account(const std::string& from, const std::string& to) {
    auto top = list_dir(from);
    return top && copy_levels(from, to, *top, layout::account_depth());
}

void download(Handle h) {
    cls(h);
    say(h, 8, "===== 下载存档&导入存档 =====\n");
    std::string name = ask(h, "请分别输入用户名与密码进行信息验证：\n");
    Secret pw;
    pw.text = read_word(h, false);
    std::string_view why = refusal(check_access(name, pw.text), "\n操作失败：该用户不存在",
                                   "\n操作失败：密码文件丢失或不存在", "\n操作失败：用户所对应的权限密码错误");
    if (!why.empty()) return refuse(h, why);
    sayln(h, 10, "\n验证成功，按任意键继续");
    colorclear(h);
    pause(h);
    cls(h);

    say(h, 8, "===== 选择操作 =====\n");
    colorclear(h);
    out_text(h, "1、下载存档（自动备份到桌面）\n");
    out_text(h, "2、读入存档（导入至游戏./user目录）\n");
    say(h, 1, "请输入数字选择操作：");
    colorclear(h);
    int choice = read_menu_number(h);
    if (choice != 1 && choice != 2) {
        sayln(h, 12, "\n输入无效");
        pause(h);
        return;
    }

    if (choice == 2) {
        say(h, 14, "\n请将要上传的存档文件夹放置桌面：");
        out_text(h, name);
        endl(h);
    }
    std::string desktop = desktop_dir();
    if (desktop.empty()) return refuse(h, "\n操作失败：未找到桌面文件夹");
    std::string folder = layout::path(Kind::backup, fs_name(name), desktop);

    if (choice == 1) {
        if (!replace_whole(desktop, fs_name(name), account_dir(name)))
            return refuse(h, "\n操作失败：存档未能完整复制到桌面");
        sayln(h, 10, "\n存档已下载至桌面");
        pause(h);
        return;
    }

    // A folder no other system could hold is not brought in.
    if (!name_portable(name) || !isDirExist(folder)) return refuse(h, "\n桌面未找到对应备份文件夹，导入失败");
    if (!replace_whole(layout::path(Kind::accounts), fs_name(name), folder))
        return refuse(h, "\n操作失败：存档未能完整导入");
    sayln(h, 10, "\n存档已导入至./user目录");
    pause(h);
}

}  // namespace dd
