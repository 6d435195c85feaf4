// Files and folders through the wide (UTF-16) file API: a path's characters
// reach the file system unchanged, whatever the system's code page.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "shell/platform/files.h"
#include "shell/platform/random.h"

namespace plat {

namespace {

constexpr DWORD NO_ATTRS = INVALID_FILE_ATTRIBUTES;

DWORD attrs(const fs::path& p) { return GetFileAttributesW(p.c_str()); }

bool is_reparse(DWORD a) { return a != NO_ATTRS && (a & FILE_ATTRIBUTE_REPARSE_POINT); }

// What a path names after links are followed: opens it as Windows does.
BY_HANDLE_FILE_INFORMATION followed(const fs::path& p, bool& ok) {
    BY_HANDLE_FILE_INFORMATION info{};
    HANDLE h = CreateFileW(p.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ok = h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return info;
}

bool write_all(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD n = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20)), done = 0;
        if (!WriteFile(h, bytes.data(), n, &done, nullptr) || done == 0) return false;
        bytes.remove_prefix(done);
    }
    return true;
}

}  // namespace

bool write_whole(const fs::path& path, std::string_view bytes, Access) {
    // Account folders sit in the player's own profile, which only the player
    // may read: Private needs nothing more here.
    // The move below would replace a file the player made read-only: such a
    // file cannot be written, as with an ordinary open.
    DWORD old = attrs(path);
    if (old != NO_ATTRS && !(old & FILE_ATTRIBUTE_DIRECTORY) && (old & FILE_ATTRIBUTE_READONLY)) return false;
    HANDLE h = INVALID_HANDLE_VALUE;
    fs::path tmp;
    for (int attempt = 0; attempt < 16 && h == INVALID_HANDLE_VALUE; ++attempt) {
        // The same form of name as on POSIX (mkstemp's six letters and
        // digits), so the game knows its left-overs alike everywhere.
        static const wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        unsigned char r[6];
        if (!random_bytes(r, sizeof r)) return false;
        std::wstring suffix(TEMP_MARK.begin(), TEMP_MARK.end());
        for (unsigned char b : r) suffix += letters[b % (sizeof letters / sizeof *letters - 1)];
        tmp = path;
        tmp += suffix;
        h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = write_all(h, bytes);
    // The bytes reach the disk before the name does.
    if (ok && !FlushFileBuffers(h)) ok = false;
    if (!CloseHandle(h)) ok = false;
    // MoveFileEx replaces the target (a link at `path` itself, never what it
    // points to), which the C library's rename refuses to do; write-through,
    // it returns once the rename is on the disk (the folder's flush).
    if (ok && !MoveFileExW(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) ok = false;
    if (!ok) DeleteFileW(tmp.c_str());
    return ok;
}

bool is_regular(const fs::path& path) {
    bool ok;
    BY_HANDLE_FILE_INFORMATION info = followed(path, ok);
    if (!ok || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    // A named pipe or a device (NUL, CON) opens too; only a disk file counts.
    HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool disk = GetFileType(h) == FILE_TYPE_DISK;
    CloseHandle(h);
    return disk;
}

bool is_link(const fs::path& path) { return is_reparse(attrs(path)); }

bool is_folder(const fs::path& path) {
    bool ok;
    BY_HANDLE_FILE_INFORMATION info = followed(path, ok);
    return ok && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The system's own words for the last error, in English where it has them.
std::string last_error() {
    DWORD e = GetLastError();
    char buf[256];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, e,
                             MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), buf, sizeof buf, nullptr);
    while (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r' || buf[n - 1] == '.')) --n;
    return n ? std::string(buf, n) : "error " + std::to_string(e);
}

std::optional<std::string> read_bounded(const fs::path& path, std::size_t cap, std::string* why) {
    auto say = [&](std::string text) {
        if (why) *why = std::move(text);
    };
    bool found;
    BY_HANDLE_FILE_INFORMATION info = followed(path, found);
    if (!found) {
        say(last_error());
        return std::nullopt;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        say("is a folder");
        return std::nullopt;
    }
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        say(last_error());
        return std::nullopt;
    }
    std::optional<std::string> out;
    const std::string too_large = "is larger than " + std::to_string(cap) + " bytes";
    LARGE_INTEGER size;
    // A named pipe or a device (NUL, CON) opens too; only a disk file counts.
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size)) {
        say("is not a regular file");
    } else if (static_cast<unsigned long long>(size.QuadPart) > cap) {
        say(too_large);
    } else {
        std::string bytes;
        char buf[65536];
        DWORD n = 0;
        bool ok = true;
        // The size may change while we read: the cap holds for what is read.
        while ((ok = ReadFile(h, buf, sizeof buf, &n, nullptr) != 0) && n > 0) {
            if (bytes.size() + n > cap) {
                say(too_large);
                ok = false;
                break;
            }
            bytes.append(buf, n);
        }
        if (!ok && why && why->empty()) say(last_error());
        if (ok) out = std::move(bytes);
    }
    CloseHandle(h);
    return out;
}

bool create_folder(const fs::path& path, Access) {
    // A folder of the player's profile is the player's alone already.
    return CreateDirectoryW(path.c_str(), nullptr) != 0;
}

std::vector<Entry> list_folder(const fs::path& path) {
    std::vector<Entry> out;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileExW((path / L"*").c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) return out;
    do {
        std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..") continue;
        Entry::Kind kind = (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? Entry::Link
                           : (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Entry::Folder
                                                                              : Entry::File;
        out.push_back({kind, fs::path(name)});
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

bool rename_entry(const fs::path& from, const fs::path& to) {
    DWORD a = attrs(from);
    if (a == NO_ATTRS) return false;
    if (!(a & FILE_ATTRIBUTE_DIRECTORY))
        return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    // A folder takes the place of an empty folder, as on POSIX; Windows
    // itself never moves a folder onto an existing name. RemoveDirectory
    // fails on a folder that holds anything, so nothing is lost.
    DWORD t = attrs(to);
    if (t != NO_ATTRS && (t & FILE_ATTRIBUTE_DIRECTORY) && !(t & FILE_ATTRIBUTE_REPARSE_POINT)) RemoveDirectoryW(to.c_str());
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

Renamed rename_new(const fs::path& from, const fs::path& to) {
    // Without MOVEFILE_REPLACE_EXISTING the system never replaces anything,
    // a folder included.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return Renamed::Done;
    DWORD e = GetLastError();
    return e == ERROR_ALREADY_EXISTS || e == ERROR_FILE_EXISTS ? Renamed::Taken : Renamed::Failed;
}

bool flush_folder(const fs::path& path) {
    // Every rename here is write-through, and a new or removed name is the
    // file system's own journal's business: there is no folder to flush
    // beyond that.
    return is_folder(path);
}

namespace {

class RangeLock final : public FileLock {
public:
    explicit RangeLock(HANDLE h) : h_(h) {}
    ~RangeLock() override { CloseHandle(h_); }  // closing drops the lock

private:
    HANDLE h_;
};

}  // namespace

LockTaken lock_file(const fs::path& file, std::unique_ptr<FileLock>& held) {
    // Shared opening, so that a second game can open the file and find the
    // lock taken; the lock itself is on the file's first byte.
    // A folder or a link (a reparse point) is refused, never followed.
    DWORD attrs = GetFileAttributesW(file.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return LockTaken::NotAFile;
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LockTaken::Failed;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        CloseHandle(h);
        return LockTaken::NotAFile;
    }
    OVERLAPPED at{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        DWORD e = GetLastError();
        CloseHandle(h);
        return e == ERROR_LOCK_VIOLATION || e == ERROR_IO_PENDING ? LockTaken::Busy : LockTaken::Failed;
    }
    held = std::make_unique<RangeLock>(h);
    return LockTaken::Held;
}

namespace {

class HandleFile final : public NewFile {
public:
    explicit HandleFile(HANDLE h) : h_(h) {}
    ~HandleFile() override { CloseHandle(h_); }
    bool append(std::string_view bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            DWORD n = 0;
            DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
            if (!WriteFile(h_, bytes.data() + done, want, &n, nullptr) || n == 0) return false;
            done += n;
        }
        return true;
    }

private:
    HANDLE h_;
};

}  // namespace

std::unique_ptr<NewFile> create_new(const fs::path& path, Access) {
    // CREATE_NEW fails on any name that is there, a link included; files in
    // the player's profile are the player's alone.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<HandleFile>(h);
}

}  // namespace plat
