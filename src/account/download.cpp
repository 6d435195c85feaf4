// Export of an account folder to the desktop and import back from it.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "account/account.h"
#include "account/screens.h"
#include "shell/toolkit.h"

namespace dd {

namespace fs = std::filesystem;

namespace {

void red_line(Handle h, std::string_view line) {
    sayln(h, 12, line);
    colorclear(h);
    pause();
}

// Regular files only: reading a pipe or device could hang the game.
// Directories at this depth are skipped without counting as a failure.
bool copy_entry(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    auto st = fs::status(from, ec);
    if (ec || fs::is_directory(st)) return true;
    if (!fs::is_regular_file(st)) return true;
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return false;
    return write_whole(to.string(), bytes.str());
}

}  // namespace

bool copy_two_levels(const std::string& from, const std::string& to) {
    std::error_code ec;
    bool ok = true;
    fs::directory_iterator top(from, ec);
    if (ec) return false;
    for (const auto& e : top) {
        fs::path name = e.path().filename();
        std::error_code sec;
        if (fs::is_directory(e.path(), sec)) {
            fs::path sub = fs::path(to) / name;
            createDir(sub.string());
            fs::directory_iterator inner(e.path(), sec);
            if (sec) {
                ok = false;
                continue;
            }
            for (const auto& f : inner)
                if (!copy_entry(f.path(), sub / f.path().filename())) ok = false;
        } else if (!copy_entry(e.path(), fs::path(to) / name)) {
            ok = false;
        }
    }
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
    if (!name_ok(name) || !isDirExist(account_dir(name))) return red_line(h, "\n操作失败：该用户不存在");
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
        createDir(folder);
        if (!isDirExist(folder) || !copy_two_levels(account_dir(name), folder))
            return red_line(h, "\n操作失败：存档未能完整复制到桌面");
        sayln(h, 10, "\n存档已下载至桌面");
        pause();
        return;
    }

    if (!isDirExist(folder)) return red_line(h, "\n桌面未找到对应备份文件夹，导入失败");
    if (!copy_two_levels(folder, account_dir(name)))
        return red_line(h, "\n操作失败：存档未能完整导入");
    sayln(h, 10, "\n存档已导入至./user目录");
    pause();
}

}  // namespace dd
