// Export of an account folder to the desktop and import back from it.
#include <algorithm>

#include "account/account.h"
#include "account/screens.h"
#include "shell/toolkit.h"

namespace dd {

namespace {

void red_line(Handle h, std::string_view line) {
    sayln(h, 12, line);
    colorclear(h);
    pause();
}

// One entry of a copy. Only regular files are read (a pipe or a device
// could hang the game) and links are never followed, so a copy takes
// nothing from outside the folder; like a folder two levels deep, they are
// skipped without counting as a failure.
bool copy_entry(const std::string& from, const std::string& to) {
    if (entry_at(from) != Entry::file) return true;
    auto bytes = read_file(from);
    // The write renames onto `to`: a link there is replaced, never written
    // through.
    return bytes && write_whole(to, *bytes, ACCOUNT_FILE_MODE);
}

// A folder to copy into: an existing real folder, or one made now. Never a
// link, so nothing is written outside the destination.
bool into_dir(const std::string& path, bool* made = nullptr) {
    Entry e = entry_at(path);
    if (e == Entry::dir) return true;
    if (e != Entry::missing || !make_dir(path, ACCOUNT_DIR_MODE)) return false;
    if (made) *made = true;
    return true;
}

// The files of a two-level folder, as paths relative to it, in name order
// so that an import runs the same way on every system.
std::vector<std::string> files_in(const std::string& root) {
    std::vector<std::string> out;
    for (const std::string& e : list_dir(root).value_or(std::vector<std::string>{})) {
        if (entry_at(root + "/" + e) != Entry::dir) {
            out.push_back(e);
            continue;
        }
        for (const std::string& f : list_dir(root + "/" + e).value_or(std::vector<std::string>{}))
            out.push_back(e + "/" + f);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Moves the staged files over the account's, all or none: each replaced
// file goes aside first, and a move that fails puts every file back.
bool move_into_place(const std::string& stage, const std::string& account) {
    std::vector<std::string> files = files_in(stage);
    std::string aside = make_temp_dir(stage + "/.old ");
    if (aside.empty()) return false;
    struct Done {
        std::string target;
        std::string saved;  // "" when nothing was there
    };
    std::vector<Done> done;
    std::vector<std::string> made_dirs;
    bool ok = true;
    for (std::size_t i = 0; ok && i < files.size(); ++i) {
        const std::string& rel = files[i];
        auto slash = rel.find('/');
        if (slash != std::string::npos) {
            bool made = false;
            ok = into_dir(account + "/" + rel.substr(0, slash), &made);
            if (made) made_dirs.push_back(account + "/" + rel.substr(0, slash));
            if (!ok) break;
        }
        std::string target = account + "/" + rel;
        Entry e = entry_at(target);
        Done d{target, ""};
        if (e == Entry::file || e == Entry::link) {
            d.saved = aside + "/" + std::to_string(i);
            if (!move_over(target, d.saved)) {
                ok = false;
                break;
            }
        } else if (e != Entry::missing) {
            ok = false;
            break;
        }
        done.push_back(d);
        ok = move_over(stage + "/" + rel, target);
    }
    if (!ok) {
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            if (!it->saved.empty()) move_over(it->saved, it->target);
            else remove_file(it->target);
        }
        for (auto it = made_dirs.rbegin(); it != made_dirs.rend(); ++it) remove_empty_dir(*it);
    }
    return ok;
}

}  // namespace

bool copy_two_levels(const std::string& from, const std::string& to) {
    auto top = list_dir(from);
    if (!top) return false;
    bool ok = true;
    for (const std::string& name : *top) {
        std::string src = from + "/" + name;
        std::string dst = to + "/" + name;
        if (entry_at(src) != Entry::dir) {
            if (!copy_entry(src, dst)) ok = false;
            continue;
        }
        auto inner = list_dir(src);
        if (!inner || !into_dir(dst)) {
            ok = false;
            continue;
        }
        for (const std::string& f : *inner)
            if (!copy_entry(src + "/" + f, dst + "/" + f)) ok = false;
    }
    return ok;
}

bool import_folder(const std::string& from, const std::string& account) {
    clean_stale_work();
    std::string stage = make_work_dir();
    if (stage.empty()) return false;
    bool ok = copy_two_levels(from, stage) && move_into_place(stage, account);
    remove_work_dir(stage);
    return ok;
}

void download(Handle h) {
    cls();
    say(h, 8, "===== 下载存档&导入存档 =====\n");
    say(h, 1, "请分别输入用户名与密码进行信息验证：\n");
    colorclear(h);
    std::string name = read_word(true);
    Secret pw;
    pw.text = read_word(false);
    if (!account_exists(name)) return red_line(h, "\n操作失败：该用户不存在");
    bool opened = false;
    Secret stored;
    stored.text = first_word(password_file(name), opened);
    if (!opened) return red_line(h, "\n操作失败：密码文件丢失或不存在");
    if (!password_check(pw.text, stored.text)) return red_line(h, "\n操作失败：用户所对应的权限密码错误");
    sayln(h, 10, "\n验证成功，按任意键继续");
    colorclear(h);
    pause();
    cls();

    say(h, 8, "===== 选择操作 =====\n");
    colorclear(h);
    out_text(h, "1、下载存档（自动备份到桌面）\n");
    out_text(h, "2、读入存档（导入至游戏./user目录）\n");
    say(h, 1, "请输入数字选择操作：");
    colorclear(h);
    int choice = read_menu_number();
    if (choice != 1 && choice != 2) {
        sayln(h, 12, "\n输入无效");
        pause();
        return;
    }

    if (choice == 2) {
        say(h, 14, "\n请将要上传的存档文件夹放置桌面：");
        out_text(h, name);
        endl(h);
    }
    std::string desktop = desktop_dir();
    if (desktop.empty()) return red_line(h, "\n操作失败：未找到桌面文件夹");
    std::string folder = desktop + "/" + fs_name(name);

    if (choice == 1) {
        make_dir(folder, ACCOUNT_DIR_MODE);
        if (!isDirExist(folder) || !copy_two_levels(account_dir(name), folder))
            return red_line(h, "\n操作失败：存档未能完整复制到桌面");
        sayln(h, 10, "\n存档已下载至桌面");
        pause();
        return;
    }

    // A folder no other system could hold is not brought in.
    if (!name_portable(name) || !isDirExist(folder)) return red_line(h, "\n桌面未找到对应备份文件夹，导入失败");
    if (!import_folder(folder, account_dir(name)))
        return red_line(h, "\n操作失败：存档未能完整导入");
    sayln(h, 10, "\n存档已导入至./user目录");
    pause();
}

}  // namespace dd
