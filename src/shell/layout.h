// The save layout: every kind of file and folder the game keeps, in one
// table, and the questions the rest of the game asks of it (where a file
// is, whether it is secret, which names are the game's work in progress,
// how deep a copy goes, what the start tidies). docs/accounts.md shows the
// same table; a test holds the two together.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shell/files.h"

namespace dd::layout {

enum class Kind {
    home,           // the game folder
    lock,           // .douding-lock
    save_code,      // userdata.txt
    update_answer,  // data.txt
    notices,        // strings/
    notice_page,    // strings/<page>.bqz
    recordings,     // recordings/
    recording,      // recordings/<start>.ddrec
    accounts,       // user/
    account,        // user/<name>/
    password_dir,   // user/<name>/password/
    password,       // user/<name>/password/password.bqz
    userdata_dir,   // user/<name>/userdata/
    account_code,   // user/<name>/userdata/info.bqz
    desktop,        // the desktop folder
    backup,         // <desktop>/<name>/
};

// The temporary names a kind takes while it changes.
enum Temps : unsigned {
    NO_TEMPS = 0,
    // Written whole: "<its name>" TEMP_MARK "XXXXXX" beside it until the
    // rename.
    WHOLE = 1,
    // Replaced whole (a folder): built in a work folder beside it, which
    // becomes NEW_PREFIX "<its name>"; the folder it replaces is OLD_PREFIX
    // "<its name>" until the new one is in place.
    SWAPPED = 2,
};

// Work folders and swaps cut off in a folder: none are made there; this
// game's alone (all finished or removed at the start, under the lock); or
// shared with games of other folders (a work folder removed once stale).
enum class Work { none, own, shared };

struct Rule {
    Kind kind;
    Kind parent;            // a kind's own for the roots (home, desktop)
    std::string_view name;  // one path component; "<x>" in it stands for any text
    bool folder;
    Access access;          // who may read it: Private, the player alone
    bool secret;            // its content never leaves the game: not shown, not recorded
    unsigned temps;         // Temps
    Work work;
    bool tidied;            // (a folder) the start removes the temporaries of the game's files in it
    int copy_depth;         // levels of it an export or an import copies; 0: not copied
    std::string_view writer;
    std::string_view what;
};

// Every kind, each after its parent, the children in the order the start
// visits them.
std::span<const Rule> all();
const Rule& rule(Kind k);

// Names of work in progress. The space makes them names no player can type,
// so no account is ever called like these.
inline constexpr std::string_view WORK_PREFIX = ".pending ";    // + six letters and digits
inline constexpr std::string_view NEW_PREFIX = ".douding-new ";  // + the folder's name
inline constexpr std::string_view OLD_PREFIX = ".douding-old ";  // + the folder's name
// A work folder this old was left by a run that ended half-way; one in use
// lives for milliseconds.
inline constexpr double STALE_WORK_S = 600;

// The path the game uses for a kind, `name` standing for its "<x>" part:
// a file of the game folder bare ("userdata.txt"), anything inside a
// folder of it from "./" ("./user/abc/password/password.bqz"), the game
// folder itself "."; a desktop kind below `root`.
std::string path(Kind k, std::string_view name = {}, std::string_view root = {});

// The kind's path as the table writes it, "<x>" kept, a folder ending in
// '/': "user/<name>/password/password.bqz", "<desktop>/<name>/", "./".
std::string pattern(Kind k);

// The kind of a path below the game folder (with or without "./"), if it
// names one.
std::optional<Kind> kind_of(std::string_view path);

// The path of `k` below a folder of the kind `folder`, one of its
// ancestors: "password/password.bqz" below an account.
std::string inside(Kind folder, Kind k);

// Whether a file or folder name fits the kind's own name ("notice1.bqz"
// fits "<page>.bqz").
bool named(Kind k, std::string_view name);

// The "<x>" part of `path` when it names a `k` below the game folder (with
// or without "./"), else nothing: which account an account's file belongs
// to, say.
std::optional<std::string> name_in(Kind k, std::string_view path);

// True for a path whose end names a secret kind, wherever it lies (the game
// folder, a work folder, a copy on the desktop).
bool is_secret(std::string_view path);

// True for names the game makes while it works: temporaries of whole writes
// (a name, TEMP_MARK, six letters and digits) and work or swap folders.
// They are never copied.
bool is_leftover_name(std::string_view name);
// A temporary of one of the game's own file names (of a kind written whole).
bool is_game_temporary(std::string_view name);

// How many levels a folder of the account's shape holds: what a copy takes,
// what removing a work folder clears.
int account_depth();

// Visits the folders below `root` (a root kind, at `at`) as the start does:
// each folder kind in table order, a folder whose name is "<x>" once for
// each such folder in its parent (the game's work left out), before its
// own children. Only folders that are tidied or hold work, or lead to one,
// are visited.
void walk(Kind root, const std::string& at, const std::function<void(const Rule&, const std::string&)>& visit);

}  // namespace dd::layout
