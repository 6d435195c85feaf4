// Local accounts: the name rule, where an account lives, the password
// record, and files written whole. Shared by the start menu and the export
// and import screen.
#pragma once

#include <string>
#include <string_view>

#include "shell/files.h"
#include "shell/layout.h"

namespace dd {

// Creates one directory, not its parents; any failure is ignored.
void createDir(const std::string& path);
// True only when the path names an existing directory.
bool isDirExist(const std::string& path);

// A user name must be one path component: no '/', '\\' or ':' character,
// not "." or "..", no NUL, and valid GB18030 (the typed form). Enough to
// open an account made before names had to be portable.
bool name_ok(std::string_view name_gbk);
// A name a new account may take: one folder name on every system, so the
// account folder moves between them. name_ok, and no device name of
// Windows (CON, PRN, AUX, NUL, COM0-9, LPT0-9, in any case, with any
// extension), no trailing dot or space, none of < > : " / \\ | ? * nor a
// control character, at most 255 UTF-8 bytes and 255 UTF-16 units.
bool name_portable(std::string_view name_gbk);
// True when ./user holds an account folder whose name equals this one but
// for letter case: one folder on Windows and macOS.
bool name_taken(std::string_view name_gbk);
// The account of exactly this name: a folder in ./user spelled as typed.
bool account_exists(std::string_view name_gbk);
// The name as the file system spells it: UTF-8 on POSIX.
std::string fs_name(std::string_view name_gbk);
// An account's folder and files, as the layout (shell/layout.h) places
// them: "./user/" + the name's file-system form, and so on.
std::string account_dir(std::string_view name_gbk);
std::string password_file(std::string_view name_gbk);
std::string data_file(std::string_view name_gbk);
// True for a path that names an account's password record (in the game
// folder, a work folder or a copy on the desktop): never kept in a recording.
bool is_password_file(std::string_view path);

// Folders inside ./user that are being built (a registration) or filled
// (an import) are named layout::WORK_PREFIX and six random characters, so
// such a folder is never an account, and cleaning one up can never remove
// an account. Removes stale work folders in ./user: the files and folders
// of the levels an account has, nothing deeper.
void clean_stale_work();
// A new work folder in ./user (mode 0700); "" when it cannot be made.
std::string make_work_dir();
// Removes what a work folder holds on the levels an account has, then the
// folder.
void remove_work_dir(const std::string& path);

// Creates the account whole: folders, password file (mode 0600) and data
// file with the initial save code are made in a work folder, which is then
// renamed to the account's folder (mode 0700). `taken` when the name
// turned out to be registered meanwhile; nothing is left behind unless the
// result is `ok`.
enum class Created { ok, taken, failed };
Created create_account(std::string_view name_gbk, std::string_view record);

// The first whitespace-delimited word of a file. `opened` tells whether the
// file could be read at all; a file without a word gives "".
std::string first_word(const std::string& path, bool& opened);

// Password records: pbkdf2_sha256$<iterations>$<salt>$<base64 hash>, the
// hash taken over the password's UTF-8 form and the salt's text.
inline constexpr std::string_view RECORD_PREFIX = "pbkdf2_sha256$";
inline constexpr int DEFAULT_ITERATIONS = 600000;
inline constexpr int MIN_ITERATIONS = 1000;
// Verification refuses records that would hold the game for minutes.
inline constexpr long MAX_ITERATIONS = 50000000;

// The cost of new records: DOUDING_PBKDF2_ITERATIONS when it is a number from
// MIN_ITERATIONS to MAX_ITERATIONS, otherwise DEFAULT_ITERATIONS.
int new_record_iterations();
// A new record for the typed password with a fresh salt from the operating
// system; "" when no random bytes could be had.
std::string make_record(std::string_view password_gbk, int iterations);
// The password check: a stored record is verified with its own salt and
// count; any other stored word is a plain-text password compared byte for
// byte in constant time. An empty stored word matches nothing.
bool password_check(std::string_view typed_gbk, std::string_view stored);

// What a typed name and password come to, for the login and the export and
// import screen alike: no such account (a bad name or no folder), a password
// file that cannot be read, the wrong password, or the right one.
enum class AccessCheck { no_account, no_password_file, wrong_password, granted };
AccessCheck check_access(const std::string& name_gbk, std::string_view password_gbk);

// Wipes a secret from memory once it is no longer needed.
void forget(std::string& secret);

// A typed password or a stored record, wiped however the screen is left.
struct Secret {
    std::string text;
    Secret() = default;
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    ~Secret() { forget(text); }
};

// Copies what an account holds (its files, and those of each folder
// directly inside it: layout::account_depth() levels) from `from` to `to`;
// deeper levels, links, anything but regular files and the game's own
// left-overs (layout::is_leftover_name) are left out, and nothing at `to` is
// deleted. False when some file could not be copied.
bool copy_account(const std::string& from, const std::string& to);

// Makes `parent`/`name` what it was with `from` copied over it as
// copy_account copies: the new folder is built whole beside it and the
// two are swapped. A kill or an error at any point leaves the folder as it
// was or as it should become. False (the folder as it was) when something
// could not be copied, or the folder holds what cannot be carried over (a
// link, a folder two levels deep).
bool replace_whole(const std::string& parent, const std::string& name, const std::string& from);
// Finishes the swaps in `parent` that a run left half-way, and removes
// work folders: all of them when `all_work` (this game holds the folder),
// else only stale ones.
void recover_swaps(const std::string& parent, bool all_work);
// What a game does first in its folder, under its lock: the left-overs of
// earlier runs are cleaned (temporary files of the game's own files, work
// folders) and swaps cut off are finished, in the folder and on the
// desktop.
void tidy_home();

// The desktop folder: DOUDING_DESKTOP when set (an existing folder, or
// none), else the system's own (on POSIX XDG_DESKTOP_DIR, then
// XDG_DESKTOP_DIR of user-dirs.dirs, then $HOME/Desktop; the first that is
// an existing directory). "" when there is none.
std::string desktop_dir();

}  // namespace dd
