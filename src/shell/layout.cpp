/*
 * Holds one table of the files and folders the game uses and answers questions about paths from
 * it. Each row names its parent, so a full path is built by climbing to a root and joining the
 * names, and a given path is recognised by matching it component by component against the same
 * chain. A name may hold one "<x>" part that stands for a variable text such as a user name.
 * Temporary names are told apart by their mark or prefix, and the walk over the folders uses that
 * to leave them out. The table is constant, and its order is checked at compile time.
 */
#include "shell/layout.h"

#include <array>
#include <vector>

namespace dd::layout {

namespace {

using enum Kind;
constexpr Access P = Access::Private, S = Access::Shared;

// clang-format off
constexpr std::array<Rule, 16> TABLE{{
    // kind, parent, name, folder, access, secret, temps, work, tidied, copy depth, writer, what
    {home, home, ".", true, S, false, NO_TEMPS, Work::none, true, 0,
     "the start, when it is missing", "the game folder: DOUDING_HOME, else the system's place for a user's game data"},
    {lock, home, plat::LOCK_NAME, false, S, false, NO_TEMPS, Work::none, false, 0,
     "the start", "the lock a game holds on its folder; it holds nothing"},
    {save_code, home, "userdata.txt", false, S, false, WHOLE, Work::none, false, 0,
     "a save (main menu key 0, a level cleared the first time)", "the save code, for the player to copy into the account"},
    {update_answer, home, "data.txt", false, S, false, WHOLE, Work::none, false, 0,
     "the update check", "the version the site offers"},
    {notices, home, "strings", true, S, false, NO_TEMPS, Work::none, true, 0,
     "the start, when it is missing", "the notice pages"},
    {notice_page, notices, "<page>.bqz", false, S, false, WHOLE, Work::none, false, 0,
     "the start, when the page shipped with the game is newer", "a notice page (GBK); one the player edited stays"},
    {recordings, home, "recordings", true, S, false, NO_TEMPS, Work::none, false, 0,
     "a terminal session", "recordings of terminal sessions, the oldest pruned"},
    {recording, recordings, "<start>.ddrec", false, S, false, NO_TEMPS, Work::none, false, 0,
     "a terminal session, as it goes", "one session, named by its start"},
    {accounts, home, "user", true, S, false, NO_TEMPS, Work::own, false, 0,
     "registration", "the accounts"},
    {account, accounts, "<name>", true, P, false, SWAPPED, Work::none, true, 2,
     "registration (built in a work folder, then renamed), import", "an account, named by the user name (UTF-8; UTF-16 on Windows)"},
    {password_dir, account, "password", true, P, false, NO_TEMPS, Work::none, true, 0,
     "registration, import", "the password's folder"},
    {password, password_dir, "password.bqz", false, P, true, WHOLE, Work::none, false, 0,
     "registration, import", "the password record (never the password)"},
    {userdata_dir, account, "userdata", true, P, false, NO_TEMPS, Work::none, true, 0,
     "registration, import", "the account's save code's folder"},
    {account_code, userdata_dir, "info.bqz", false, P, false, WHOLE, Work::none, false, 0,
     "registration, import, the player", "the account's save code, read at login"},
    {desktop, desktop, "<desktop>", true, S, false, NO_TEMPS, Work::shared, false, 0,
     "the player (never the game)", "the desktop: DOUDING_DESKTOP, else the system's"},
    {backup, desktop, "<name>", true, P, false, SWAPPED, Work::none, false, 2,
     "export", "an account's backup, as the account"},
}};
// clang-format on

constexpr bool in_order() {
    for (std::size_t i = 0; i < TABLE.size(); ++i) {
        if (TABLE[i].kind != static_cast<Kind>(i)) return false;
        // A root is its own parent; any other row's parent must have a lower index. Climbing from
        // parent to parent therefore always ends at a root, which the loops below rely on.
        if (TABLE[i].parent != TABLE[i].kind && static_cast<std::size_t>(TABLE[i].parent) >= i) return false;
    }
    return true;
}
static_assert(in_order(), "the table is indexed by kind, each parent before its children");

// Two rows are roots: home and desktop.
bool is_root(const Rule& s) { return s.parent == s.kind; }
bool is_variable(std::string_view name) { return name.find('<') != std::string_view::npos; }

// Whether `name` fits a component that may hold one "<x>": the text around
// it literal, the variable not empty.
bool fits(std::string_view pattern, std::string_view name, std::string* var = nullptr) {
    std::size_t open = pattern.find('<');
    // A fixed name must match exactly, and var is then left untouched.
    if (open == std::string_view::npos) return pattern == name;
    std::size_t close = pattern.find('>', open);
    std::string_view head = pattern.substr(0, open), tail = pattern.substr(close + 1);
    // Refuses an empty variable and keeps the cuts below in range. For "<page>.bqz", the 4 bytes
    // of ".bqz" are too few, while "a.bqz" passes and gives "a".
    if (name.size() <= head.size() + tail.size()) return false;
    if (name.substr(0, head.size()) != head || name.substr(name.size() - tail.size()) != tail) return false;
    if (var) *var = std::string(name.substr(head.size(), name.size() - head.size() - tail.size()));
    return true;
}

// The components from below the root down to `k`.
std::vector<const Rule*> chain(Kind k) {
    // Climbs from the kind up and inserts at the front, so the topmost component comes first. A
    // root gives an empty list.
    std::vector<const Rule*> c;
    for (const Rule* s = &rule(k); !is_root(*s); s = &rule(s->parent)) c.insert(c.begin(), s);
    return c;
}

// Puts name in place of the "<x>" part: "<page>.bqz" with "a" becomes "a.bqz". A fixed name
// ignores it.
std::string substituted(std::string_view pattern, std::string_view name) {
    std::size_t open = pattern.find('<');
    if (open == std::string_view::npos) return std::string(pattern);
    std::size_t close = pattern.find('>', open);
    return std::string(pattern.substr(0, open)) + std::string(name) + std::string(pattern.substr(close + 1));
}

// Whether the start has anything to do in `s` or below it.
bool worth_visiting(const Rule& s) {
    // A folder counts if it is tidied, holds work folders, or has such a folder somewhere below.
    // recordings has none of these, so the walk never enters it.
    if (!s.folder) return false;
    if (s.tidied || s.work != Work::none) return true;
    for (const Rule& c : TABLE)
        if (c.parent == s.kind && !is_root(c) && worth_visiting(c)) return true;
    return false;
}

void walk_below(const Rule& s, const std::string& at, const std::function<void(const Rule&, const std::string&)>& visit) {
    // The folder is visited before its names are listed, so the listing shows what the visit left
    // behind.
    visit(s, at);
    for (const Rule& c : TABLE) {
        if (c.parent != s.kind || is_root(c) || !worth_visiting(c)) continue;
        if (!is_variable(c.name)) {
            // A folder with a fixed name is passed on without checking that it exists, so visit
            // must cope with a missing one.
            walk_below(c, at + "/" + std::string(c.name), visit);
            continue;
        }
        auto names = list_dir(at);
        if (!names) continue;
        for (const std::string& n : *names) {
            std::string p = at + "/" + n;
            // Work folders stand among the accounts and would fit "<name>" too, so leftovers are
            // dropped first. Asking for dir also keeps the walk from following links.
            if (is_leftover_name(n) || !fits(c.name, n) || entry_at(p) != Entry::dir) continue;
            walk_below(c, p, visit);
        }
    }
}

}  // namespace

std::span<const Rule> all() { return TABLE; }

// Plain indexing, valid because the compile-time check ties each row's position to its kind.
const Rule& rule(Kind k) { return TABLE[static_cast<std::size_t>(k)]; }

// The name fills the variable component and root matters only for kinds under the desktop. With
// "bob", account_code gives "./user/bob/userdata/info.bqz", and backup gives root + "/bob".
std::string path(Kind k, std::string_view name, std::string_view root) {
    const Rule* top = &rule(k);
    while (!is_root(*top)) top = &rule(top->parent);
    std::string p;
    for (const Rule* s : chain(k)) p += (p.empty() ? "" : "/") + substituted(s->name, name);
    if (top->kind == desktop) return p.empty() ? std::string(root) : std::string(root) + "/" + p;
    if (p.empty()) return ".";
    // A file directly in the game folder stays bare, as "userdata.txt"; folders and deeper paths
    // get "./", as "./strings".
    return p.find('/') == std::string::npos && !rule(k).folder ? p : "./" + p;
}

// The path as a text for people, with variables left as they are and a slash after each folder:
// "user/<name>/password/" for password_dir, "<desktop>/<name>/" for backup.
std::string pattern(Kind k) {
    const Rule* top = &rule(k);
    while (!is_root(*top)) top = &rule(top->parent);
    std::string p = top->kind == home ? "" : std::string(top->name) + "/";
    for (const Rule* s : chain(k)) p += std::string(s->name) + (s->folder ? "/" : "");
    return p.empty() ? "./" : p;
}

std::optional<Kind> kind_of(std::string_view p) {
    for (const Rule& s : TABLE) {
        const Rule* top = &s;
        while (!is_root(*top)) top = &rule(top->parent);
        // Kinds under the desktop are skipped, since their paths start with a root that the table
        // does not know. The home folder itself is never returned.
        if (top->kind == home && !is_root(s) && name_in(s.kind, p)) return s.kind;
    }
    return std::nullopt;
}

std::string inside(Kind folder, Kind k) {
    std::string p;
    // Builds the path from the end towards the front and stops at folder: inside(account,
    // password) is "password/password.bqz". If folder is not above k, the climb ends at the root.
    for (const Rule* s = &rule(k); s->kind != folder && !is_root(*s); s = &rule(s->parent))
        p = std::string(s->name) + (p.empty() ? "" : "/") + p;
    return p;
}

bool named(Kind k, std::string_view name) { return fits(rule(k).name, name); }

std::optional<std::string> name_in(Kind k, std::string_view p) {
    // path() puts "./" before most of its results, so both forms are accepted.
    if (p.substr(0, 2) == "./") p.remove_prefix(2);
    const std::vector<const Rule*> parts = chain(k);
    std::string var;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::size_t slash = p.find('/');
        // The path has as many components as the kind, no more, no less.
        if ((slash == std::string_view::npos) != (i + 1 == parts.size())) return std::nullopt;
        std::string v;
        if (!fits(parts[i]->name, p.substr(0, slash), &v)) return std::nullopt;
        // Fixed components leave v empty, so only a variable one may set the result. A match
        // without a variable returns "", which differs from nullopt, no match.
        if (is_variable(parts[i]->name)) var = v;
        p = slash == std::string_view::npos ? std::string_view() : p.substr(slash + 1);
    }
    // A root has no components and so matches no path.
    if (parts.empty()) return std::nullopt;
    return var;
}

bool is_secret(std::string_view p) {
    for (const Rule& s : TABLE) {
        if (!s.secret) continue;
        // Its tail: the components below the nearest "<x>" folder.
        std::string tail;
        // For the password record this gives "password/password.bqz". Stopping below the account's
        // name lets the same tail match in a backup or any other copy of the account.
        for (const Rule* c = &s; !is_root(*c) && !is_variable(c->name); c = &rule(c->parent))
            tail = std::string(c->name) + (tail.empty() ? "" : "/") + tail;
        if (p.size() < tail.size() || p.substr(p.size() - tail.size()) != tail) continue;
        if (p.size() == tail.size()) return true;
        // The tail must begin at a component boundary: "x/password/password.bqz" matches,
        // "mypassword/password.bqz" does not.
        char before = p[p.size() - tail.size() - 1];
        if (before == '/' || before == '\\') return true;
    }
    return false;
}

bool is_leftover_name(std::string_view name) {
    // A temporary file of a whole write: the file's name, TEMP_MARK and six
    // letters and digits.
    std::size_t mark = name.size() >= TEMP_MARK.size() + 7 ? name.size() - 6 - TEMP_MARK.size() : std::string_view::npos;
    // The mark's place is counted back from the end, with six characters after it and at least one
    // before it.
    if (mark != std::string_view::npos && name.substr(mark, TEMP_MARK.size()) == TEMP_MARK) {
        bool alnum = true;
        for (char c : name.substr(mark + TEMP_MARK.size()))
            alnum = alnum && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        if (alnum) return true;
    }
    // Something must follow the prefix; the bare prefix is not a leftover.
    for (std::string_view p : {WORK_PREFIX, NEW_PREFIX, OLD_PREFIX})
        if (name.size() > p.size() && name.substr(0, p.size()) == p) return true;
    return false;
}

bool is_game_temporary(std::string_view name) {
    // A name can be a leftover by its prefix alone and be short, so the length is checked before
    // the subtraction below, which would otherwise wrap around.
    if (!is_leftover_name(name) || name.size() < TEMP_MARK.size() + 6) return false;
    std::string_view base = name.substr(0, name.size() - TEMP_MARK.size() - 6);
    // The base must be a file the game writes whole: "userdata.txt" passes, while the mark on some
    // other file's name does not.
    for (const Rule& s : TABLE)
        if (!s.folder && (s.temps & WHOLE) && fits(s.name, base)) return true;
    return false;
}

// The table gives 2, the depth at which password/password.bqz and userdata/info.bqz lie below an
// account.
int account_depth() { return rule(account).copy_depth; }

// The root kind is visited without a check of its own. at is its actual path and prefixes every
// path given to visit, so the walk can start at any folder of that kind.
void walk(Kind root, const std::string& at, const std::function<void(const Rule&, const std::string&)>& visit) {
    walk_below(rule(root), at, visit);
}

}  // namespace dd::layout
