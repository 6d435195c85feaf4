// Where accounts live, and how their files are read and written.
#include "account/account.h"
#include "save/save.h"
#include "shell/platform/gbk.h"
#include "shell/platform/places.h"
#include "shell/seams.h"

namespace dd {

void createDir(const std::string& path) { make_dir(path, Access::Shared); }

bool isDirExist(const std::string& path) { return is_dir(path); }

bool name_ok(std::string_view name_gbk) {
    if (name_gbk.empty() || name_gbk == "." || name_gbk == "..") return false;
    std::string u = plat::gbk_to_utf8(name_gbk);
    // A name that does not survive the round trip would give two names one
    // directory.
    if (plat::utf8_to_gb18030(u) != name_gbk) return false;
    // Checked on the UTF-8 form, where a GBK trail byte can no longer pose
    // as a backslash.
    for (char c : u)
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    return true;
}

std::string fs_name(std::string_view name_gbk) { return plat::gbk_to_utf8(name_gbk); }

using layout::Kind;

std::string account_dir(std::string_view name_gbk) { return layout::path(Kind::account, fs_name(name_gbk)); }
std::string password_file(std::string_view name_gbk) { return layout::path(Kind::password, fs_name(name_gbk)); }
std::string data_file(std::string_view name_gbk) { return layout::path(Kind::account_code, fs_name(name_gbk)); }
bool is_password_file(std::string_view path) { return layout::is_secret(path); }

void clean_stale_work() {
    const std::string users = layout::path(Kind::accounts);
    auto names = list_dir(users);
    if (!names) return;
    for (const std::string& n : *names) {
        if (n.size() != layout::WORK_PREFIX.size() + 6 || n.compare(0, layout::WORK_PREFIX.size(), layout::WORK_PREFIX) != 0)
            continue;
        std::string path = users + "/" + n;
        if (entry_at(path) == Entry::dir && age_seconds(path) > layout::STALE_WORK_S) remove_work_dir(path);
    }
}

std::string make_work_dir() { return make_temp_dir(layout::path(Kind::accounts) + "/" + std::string(layout::WORK_PREFIX)); }

namespace {

// What a folder holds on `depth` levels, files first removed, then each
// emptied folder; anything deeper keeps its folder.
void remove_levels(const std::string& path, int depth) {
    if (auto top = list_dir(path)) {
        for (const std::string& e : *top) {
            std::string p = path + "/" + e;
            if (entry_at(p) != Entry::dir) remove_file(p);
            else if (depth > 1) remove_levels(p, depth - 1);
        }
    }
    remove_empty_dir(path);
}

}  // namespace

void remove_work_dir(const std::string& path) { remove_levels(path, layout::account_depth()); }

Created create_account(std::string_view name_gbk, std::string_view record) {
    if (record.empty()) return Created::failed;
    createDir(layout::path(Kind::accounts));
    clean_stale_work();
    std::string work = make_work_dir();
    if (work.empty()) return Created::failed;
    // The work folder is the account's shape: each file as the layout puts
    // it below the account's folder.
    auto in_work = [&](Kind k) { return work + "/" + layout::inside(Kind::account, k); };
    const Access a = layout::rule(Kind::account).access;
    bool ok = make_dir(in_work(Kind::password_dir), a) && make_dir(in_work(Kind::userdata_dir), a) &&
              write_whole(in_work(Kind::password), record, layout::rule(Kind::password).access) &&
              write_whole(in_work(Kind::account_code), initial_code(), layout::rule(Kind::account_code).access) &&
              flush_dir(in_work(Kind::password_dir)) && flush_dir(in_work(Kind::userdata_dir)) && flush_dir(work);
    // The rename is the last step: until it, there is no account, and a run
    // that ends half-way leaves only a work folder. Once `user/` is flushed
    // the account survives a power cut too.
    Moved m = ok ? move_to_new(work, account_dir(name_gbk)) : Moved::failed;
    if (m == Moved::ok) return flush_dir(layout::path(Kind::accounts)) ? Created::ok : Created::failed;
    remove_work_dir(work);
    return m == Moved::taken ? Created::taken : Created::failed;
}

std::string first_word(const std::string& path, bool& opened) {
    std::optional<std::string> bytes = read_file(path);
    opened = bytes.has_value();
    if (!bytes) return {};
    // The word as `>>` reads it: white space in the C locale around it.
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t b = 0;
    while (b < bytes->size() && space((*bytes)[b])) ++b;
    std::size_t e = b;
    while (e < bytes->size() && !space((*bytes)[e])) ++e;
    std::string word = bytes->substr(b, e - b);
    forget(*bytes);
    return word;
}

std::string desktop_dir() {
    // The override, the same on every system: when set it is the desktop,
    // or there is none.
    std::string chosen = env("DOUDING_DESKTOP");
    if (!chosen.empty()) return isDirExist(chosen) ? chosen : std::string();
    return desktop_folder();
}

}  // namespace dd
