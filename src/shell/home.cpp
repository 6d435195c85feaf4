/*
 * Finds the game's folders, makes the chosen one the current folder and brings its notice pages up
 * to date. The place comes from the environment or the platform; entering it builds the missing
 * folders and changes the process's current directory, so relative paths used afterwards start
 * from there. Page copying compares modification times to tell a stale copy from one the player
 * edited. The copies go through the replaceable file service, while folder checks, listings and
 * times go straight to the platform and std::filesystem.
 */
#include "shell/home.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "shell/files.h"
#include "shell/layout.h"
#include "shell/platform/files.h"
#include "shell/platform/gbk.h"
#include "shell/platform/places.h"

namespace dd {

namespace fs = std::filesystem;

namespace {

fs::path sys(const std::string& p) { return plat::utf8_path(p); }

// Resolves links and ".." parts. canonical needs an existing path; any error gives an empty
// string.
std::string real(const fs::path& p) {
    std::error_code ec;
    fs::path r = fs::canonical(p, ec);
    return ec ? std::string() : plat::path_utf8(r);
}

}  // namespace

std::string game_home() {
    // An empty DOUDING_HOME counts the same as an unset one.
    std::string h = plat::env("DOUDING_HOME");
    if (!h.empty()) return h;
    return plat::path_utf8(plat::default_home());
}

std::string program_dir() { return plat::path_utf8(plat::program_dir()); }

std::string shipped_strings_dir(const std::string& program_dir) {
    if (program_dir.empty()) return {};
    fs::path dir = sys(program_dir);
    // The installed layout is tried first, so it wins when both folders exist.
    for (fs::path cand : {dir / ".." / "share" / "douding" / "strings", dir / "strings"})
        if (plat::is_folder(cand)) return real(cand);
    return {};
}

bool enter_home(const std::string& dir, std::string& why) {
    fs::path target = sys(dir);
    std::error_code ec;
    // Each missing folder on the way, so a fresh ~/.local/share works too.
    fs::path part;
    for (const fs::path& piece : target) {
        part /= piece;
        // The root name and root directory cannot be created, so they are passed over. For
        // /home/u/x, part grows as /, /home, /home/u and /home/u/x, and only the missing ones are
        // made.
        if (piece == part.root_name() || piece == part.root_directory() || plat::is_folder(part)) continue;
        // A failed creation is fine if the folder is there by now, as when another process made it
        // in the meantime.
        if (!plat::create_folder(part, plat::Access::Private) && !plat::is_folder(part)) {
            why = (fs::exists(fs::symlink_status(part, ec)) ? "not a folder: " : "cannot create ") + plat::path_utf8(part);
            return false;
        }
    }
    fs::current_path(target, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    return true;
}

int refresh_pages(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::path src_dir = sys(from), dst_dir = sys(to);
    // When both paths name one folder, as through a link, there is nothing to copy. If the target
    // does not exist yet, equivalent reports an error and returns false, so the copying goes
    // ahead.
    if (from.empty() || !plat::is_folder(src_dir) || fs::equivalent(src_dir, dst_dir, ec)) return 0;
    std::vector<fs::path> pages;
    for (const fs::directory_entry& e : fs::directory_iterator(src_dir, ec))
        if (layout::named(layout::Kind::notice_page, plat::path_utf8(e.path().filename())) && e.is_regular_file(ec))
            pages.push_back(e.path());
    // The target folder is created only once there is a page to put in it.
    if (pages.empty()) return 0;
    // The result is ignored because the folder may already exist; the check that follows decides.
    plat::create_folder(dst_dir);
    if (!plat::is_folder(dst_dir)) return 0;
    int copied = 0;
    for (const fs::path& src : pages) {
        fs::path dst = dst_dir / src.filename();
        fs::file_time_type shipped = fs::last_write_time(src, ec);
        if (ec) continue;
        fs::file_status st = fs::symlink_status(dst, ec);
        if (fs::exists(st)) {
            // Only a regular file of ours is ever replaced; the same time or
            // newer means the player's copy stands.
            if (!fs::is_regular_file(st)) continue;
            fs::file_time_type have = fs::last_write_time(dst, ec);
            if (ec || have >= shipped) continue;
        }
        std::optional<std::string> bytes = read_file(plat::path_utf8(src));
        if (!bytes || !write_whole(plat::path_utf8(dst), *bytes)) continue;
        // The write left the current time on the copy. With the shipped time instead, the next
        // start finds the two equal and skips the page, and a later shipped page still counts as
        // newer.
        fs::last_write_time(dst, shipped, ec);
        ++copied;
    }
    return copied;
}

}  // namespace dd
