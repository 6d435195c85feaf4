// The game's file operations on top of the platform seam: paths are the
// game's UTF-8 strings, made into the system's form here; what the system
// alone can do safely (bounded reads, whole writes, private folders,
// renames that never replace) the seam does, the rest is std::filesystem.
#include "shell/files.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "shell/platform/files.h"
#include "shell/platform/gbk.h"
#include "shell/platform/random.h"

namespace dd {

namespace fs = std::filesystem;

namespace {

fs::path sys(const std::string& path) { return plat::utf8_path(path); }

// Modes that leave nothing to group and others are the private ones.
plat::Access access_of(unsigned mode) { return (mode & 077) == 0 ? plat::Access::Private : plat::Access::Shared; }

}  // namespace

std::optional<std::string> read_file(const std::string& path, std::size_t cap, std::string* why) {
    return plat::read_bounded(sys(path), cap, why);
}

bool write_whole(const std::string& path, std::string_view bytes, unsigned mode) {
    return plat::write_whole(sys(path), bytes, access_of(mode));
}

Entry entry_at(const std::string& path) {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(sys(path), ec);
    switch (st.type()) {
    case fs::file_type::not_found:
    case fs::file_type::none:
        return Entry::missing;
    case fs::file_type::symlink:
        return Entry::link;
    case fs::file_type::directory:
        return Entry::dir;
    case fs::file_type::regular:
        return Entry::file;
    default:
        return Entry::other;
    }
}

bool is_dir(const std::string& path) { return plat::is_folder(sys(path)); }

bool make_dir(const std::string& path, unsigned mode) { return plat::create_folder(sys(path), access_of(mode)); }

std::string make_temp_dir(const std::string& prefix) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // A new name each try: a folder someone else made is never taken over.
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned char raw[6];
        if (!plat::random_bytes(raw, sizeof raw)) return {};
        std::string name = prefix;
        for (unsigned char b : raw) name += letters[b % (sizeof letters - 1)];
        if (plat::create_folder(sys(name), plat::Access::Private)) return name;
        if (entry_at(name) == Entry::missing) return {};  // it failed for another reason
    }
    return {};
}

std::optional<std::vector<std::string>> list_dir(const std::string& path) {
    if (!plat::is_folder(sys(path))) return std::nullopt;
    std::vector<std::string> names;
    for (const plat::Entry& e : plat::list_folder(sys(path))) names.push_back(plat::path_utf8(e.name));
    return names;
}

Moved move_to_new(const std::string& from, const std::string& to) {
    switch (plat::rename_new(sys(from), sys(to))) {
    case plat::Renamed::Done:
        return Moved::ok;
    case plat::Renamed::Taken:
        return Moved::taken;
    case plat::Renamed::Failed:
        break;
    }
    return Moved::failed;
}

bool move_over(const std::string& from, const std::string& to) { return plat::rename_entry(sys(from), sys(to)); }

bool remove_file(const std::string& path) {
    Entry e = entry_at(path);
    if (e == Entry::missing) return true;
    if (e == Entry::dir) return false;
    std::error_code ec;
    return fs::remove(sys(path), ec) || entry_at(path) == Entry::missing;
}

bool remove_empty_dir(const std::string& path) {
    Entry e = entry_at(path);
    if (e == Entry::missing) return true;
    if (e != Entry::dir) return false;
    std::error_code ec;
    // Removes a folder only when it is empty.
    return fs::remove(sys(path), ec) || entry_at(path) == Entry::missing;
}

double age_seconds(const std::string& path) {
    std::error_code ec;
    auto t = fs::last_write_time(sys(path), ec);
    if (ec) return -1;
    return std::chrono::duration<double>(fs::file_time_type::clock::now() - t).count();
}

}  // namespace dd
