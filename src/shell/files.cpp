// The game's file operations on top of the platform seam: paths are the
// game's UTF-8 strings, made into the system's form here; what the system
// alone can do safely (bounded reads, durable whole writes, private
// folders, renames that never replace, flushes, locks) the seam does, the
// rest is std::filesystem.
#include "shell/files.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "shell/platform/gbk.h"
#include "shell/platform/random.h"

namespace dd {

namespace fs = std::filesystem;

namespace {

// Every path handed to the platform seam or to std::filesystem passes through here first, since
// the game's strings are UTF-8 and the system's form may differ.
fs::path sys(const std::string& path) { return plat::utf8_path(path); }

class SystemFiles final : public Files {
public:
    std::optional<std::string> read_file(const std::string& path, std::size_t cap, std::string* why) override {
        return plat::read_bounded(sys(path), cap, why);
    }

    bool write_whole(const std::string& path, std::string_view bytes, Access access) override {
        return plat::write_whole(sys(path), bytes, access);
    }

    Entry entry_at(const std::string& path) override {
        std::error_code ec;
        // symlink_status looks at the link itself, so a link to a folder is reported as link and
        // not as dir. The error code is not read: a failed query yields file_type::none, which
        // counts as missing below.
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

    bool is_dir(const std::string& path) override { return plat::is_folder(sys(path)); }

    bool make_dir(const std::string& path, Access access) override { return plat::create_folder(sys(path), access); }

    std::string make_temp_dir(const std::string& prefix) override {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        // A new name each try: a folder someone else made is never taken over.
        for (int attempt = 0; attempt < 16; ++attempt) {
            unsigned char raw[6];
            // Without random bytes there is no name to try, so the call gives up at once.
            if (!plat::random_bytes(raw, sizeof raw)) return {};
            std::string name = prefix;
            // Subtracting 1 leaves out the string's closing zero, so the remainder runs from 0 to
            // 61. A byte of 65 gives 65 % 62 = 3, the letter 'd'.
            for (unsigned char b : raw) name += letters[b % (sizeof letters - 1)];
            if (plat::create_folder(sys(name), Access::Private)) return name;
            // Only a name already in use is worth another try. If nothing stands there after the
            // failure, the cause lies elsewhere, such as a missing parent, and a new name would
            // not help.
            if (entry_at(name) == Entry::missing) return {};  // it failed for another reason
        }
        return {};
    }

    std::optional<std::vector<std::string>> list_dir(const std::string& path) override {
        // Checked first so that a path that is not a folder gives nullopt, while an empty folder
        // gives an empty list.
        if (!plat::is_folder(sys(path))) return std::nullopt;
        std::vector<std::string> names;
        for (const plat::Entry& e : plat::list_folder(sys(path))) names.push_back(plat::path_utf8(e.name));
        return names;
    }

    Moved move_to_new(const std::string& from, const std::string& to) override {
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

    bool move_over(const std::string& from, const std::string& to) override {
        return plat::rename_entry(sys(from), sys(to));
    }

    bool remove_file(const std::string& path) override {
        Entry e = entry_at(path);
        if (e == Entry::missing) return true;
        // fs::remove would also delete an empty folder, so folders are turned away here. A link
        // passes and is itself removed, not what it points to.
        if (e == Entry::dir) return false;
        std::error_code ec;
        // fs::remove returns false both on an error and when there was nothing to remove. The
        // second look counts an entry that vanished in between as gone.
        return fs::remove(sys(path), ec) || entry_at(path) == Entry::missing;
    }

    bool remove_empty_dir(const std::string& path) override {
        Entry e = entry_at(path);
        if (e == Entry::missing) return true;
        // A link to a folder is refused as well, because entry_at reports it as link.
        if (e != Entry::dir) return false;
        std::error_code ec;
        // Removes a folder only when it is empty.
        return fs::remove(sys(path), ec) || entry_at(path) == Entry::missing;
    }

    double age_seconds(const std::string& path) override {
        std::error_code ec;
        auto t = fs::last_write_time(sys(path), ec);
        if (ec) return -1;
        return std::chrono::duration<double>(fs::file_time_type::clock::now() - t).count();
    }

    bool flush_dir(const std::string& path) override { return plat::flush_folder(sys(path)); }

    Locked lock_dir(const std::string& dir) override {
        // A folder already held by this process is answered here, without asking the system for a
        // second lock. The key is the path as written, so unlock_dir needs the same spelling that
        // lock_dir was given.
        if (held_.count(dir)) return Locked::ok;
        std::unique_ptr<plat::FileLock> lock;
        switch (plat::lock_file(sys(dir) / plat::LOCK_NAME, lock)) {
        case plat::LockTaken::Held:
            // The map owns the lock from here on; dropping the pointer at the end of this call
            // would destroy it.
            held_[dir] = std::move(lock);
            return Locked::ok;
        case plat::LockTaken::Busy:
            return Locked::busy;
        case plat::LockTaken::NotAFile:
            return Locked::not_a_file;
        case plat::LockTaken::Failed:
            break;
        }
        return Locked::failed;
    }

    // Erasing the entry destroys its FileLock. A folder that was never locked is simply ignored.
    void unlock_dir(const std::string& dir) override { held_.erase(dir); }

private:
    std::map<std::string, std::unique_ptr<plat::FileLock>> held_;
};

// The installed service, not owned; null stands for the system's own.
Files* current = nullptr;

}  // namespace

Files& system_files() {
    // Built on first use and shared by all callers, so the locks it holds are known across the
    // whole process.
    static SystemFiles sys_files;
    return sys_files;
}

Files& files() { return current ? *current : system_files(); }

// The old pointer is saved before the new one is set. Guards may nest, but must end in reverse
// order, or an older guard's service comes back too soon.
FilesOverride::FilesOverride(Files& f) : before_(current) { current = &f; }
FilesOverride::~FilesOverride() { current = before_; }

}  // namespace dd
