// Folders replaced whole: an import (the account) and an export (the
// desktop backup) build the new folder beside the old one and swap them,
// so that a kill or an error at any point leaves the old folder or the new
// one, never a mix. The names in the parent folder say how far a swap got:
//
//   ".pending XXXXXX"    being built; not yet whole, thrown away at the start
//   ".douding-new NAME"  whole and on the disk: the folder NAME is to become
//   ".douding-old NAME"  what NAME was, until the new one has taken its place
//
// A user name is one typed word, so no account is ever called like these.
#include <optional>

#include "account/account.h"

namespace dd {

using layout::Kind;
using layout::NEW_PREFIX;
using layout::OLD_PREFIX;
using layout::WORK_PREFIX;
using layout::is_leftover_name;

namespace {

std::string join(const std::string& parent, const std::string& name) { return parent + "/" + name; }

bool starts(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The folder's files and subfolders all reach the disk: each file flushed
// itself when written; the names of the subfolders, and theirs, `depth`
// levels down, are flushed here.
bool flush_tree(const std::string& dir, int depth) {
    if (depth > 1) {
        auto top = list_dir(dir);
        if (!top) return false;
        for (const std::string& e : *top)
            if (entry_at(join(dir, e)) == Entry::dir && !flush_tree(join(dir, e), depth - 1)) return false;
    }
    return flush_dir(dir);
}

// Whether a copy can carry all that the folder holds: a folder deeper than
// the account's levels, a link or anything but a regular file cannot be
// copied, and a folder that holds such a thing cannot be replaced without
// losing it.
bool carried_whole(const std::string& dir, int depth) {
    auto names = list_dir(dir);
    if (!names) return false;
    for (const std::string& e : *names) {
        if (is_leftover_name(e)) continue;
        Entry k = entry_at(join(dir, e));
        if (k == Entry::file) continue;
        if (k != Entry::dir || depth <= 1 || !carried_whole(join(dir, e), depth - 1)) return false;
    }
    return true;
}

// Copies what the folder `from` holds into `into` and says whether all of
// it came.
bool carry_all(const std::string& from, const std::string& into) {
    return carried_whole(from, layout::account_depth()) && copy_account(from, into);
}

// The old folder goes once the new one has taken its place: it is only a
// copy then.
void drop_old(const std::string& parent, const std::string& name) {
    std::string old = join(parent, std::string(OLD_PREFIX) + name);
    if (entry_at(old) != Entry::dir) return;
    remove_work_dir(old);
    flush_dir(parent);
}

// The swap itself, the new folder being whole: NAME becomes the old one, the
// new folder becomes NAME, the old one goes. `built_over` says whether the
// new folder was built over an old one: found otherwise now, nothing is
// swapped (the old folder's files would be lost). False when the new
// folder is not in place; the folders are then as a later try expects.
bool put_in_place(const std::string& parent, const std::string& name, std::optional<bool> built_over) {
    std::string target = join(parent, name), fresh = join(parent, std::string(NEW_PREFIX) + name),
                old = join(parent, std::string(OLD_PREFIX) + name);
    Entry t = entry_at(target);
    if (built_over && *built_over != (t != Entry::missing)) return false;
    if (t != Entry::missing) {
        if (t != Entry::dir || entry_at(old) != Entry::missing) return false;
        if (move_to_new(target, old) != Moved::ok || !flush_dir(parent)) return false;
    }
    if (move_to_new(fresh, target) != Moved::ok || !flush_dir(parent)) return false;
    drop_old(parent, name);
    return true;
}

// Takes a swap of `name` that a run left half-way to its end. False when
// one is still pending.
bool complete_swap(const std::string& parent, const std::string& name) {
    std::string target = join(parent, name), old = join(parent, std::string(OLD_PREFIX) + name);
    if (entry_at(join(parent, std::string(NEW_PREFIX) + name)) == Entry::dir)
        return put_in_place(parent, name, std::nullopt);
    Entry o = entry_at(old);
    if (o == Entry::missing) return true;
    if (o != Entry::dir) return false;
    // With no new folder left, an old one beside its folder is a copy to
    // drop; without its folder it is the only copy, and goes back.
    if (entry_at(target) != Entry::missing) {
        drop_old(parent, name);
        return true;
    }
    bool back = move_to_new(old, target) == Moved::ok;
    return flush_dir(parent) && back;
}

}  // namespace

bool replace_whole(const std::string& parent, const std::string& name, const std::string& from) {
    std::string target = join(parent, name);
    // A swap cut off earlier is finished first; one that cannot be leaves
    // things as they are.
    if (!complete_swap(parent, name)) return false;
    Entry t = entry_at(target);
    if (t != Entry::missing && t != Entry::dir) return false;
    std::string stage = make_temp_dir(join(parent, std::string(WORK_PREFIX)));
    if (stage.empty()) return false;
    bool ok = (t == Entry::missing || carry_all(target, stage)) && copy_account(from, stage) &&
              flush_tree(stage, layout::account_depth()) &&
              move_to_new(stage, join(parent, std::string(NEW_PREFIX) + name)) == Moved::ok;
    if (!ok) {
        remove_work_dir(stage);
        return false;
    }
    // From here on the new folder is whole: a run cut off now has it put in
    // place at the next start.
    if (flush_dir(parent) && put_in_place(parent, name, t != Entry::missing)) return true;
    // Back as it was: the old folder returns if it had moved, and the new
    // one goes back to being work that nobody finishes.
    std::string fresh = join(parent, std::string(NEW_PREFIX) + name), old = join(parent, std::string(OLD_PREFIX) + name);
    if (entry_at(target) == Entry::missing && entry_at(old) == Entry::dir) move_to_new(old, target);
    if (entry_at(fresh) == Entry::dir && move_to_new(fresh, stage) == Moved::ok) remove_work_dir(stage);
    flush_dir(parent);
    return false;
}

void recover_swaps(const std::string& parent, bool all_work) {
    auto names = list_dir(parent);
    if (!names) return;
    for (const std::string& n : *names) {
        std::string path = join(parent, n);
        if (entry_at(path) != Entry::dir) continue;
        if (starts(n, NEW_PREFIX) && n.size() > NEW_PREFIX.size()) {
            complete_swap(parent, n.substr(NEW_PREFIX.size()));
        } else if (starts(n, OLD_PREFIX) && n.size() > OLD_PREFIX.size()) {
            complete_swap(parent, n.substr(OLD_PREFIX.size()));
        } else if (starts(n, WORK_PREFIX) && n.size() == WORK_PREFIX.size() + 6 &&
                   (all_work || age_seconds(path) > layout::STALE_WORK_S)) {
            remove_work_dir(path);
        }
    }
}

namespace {

// Removes the temporaries of the game's files in one folder.
void drop_temporaries(const std::string& dir) {
    auto names = list_dir(dir);
    if (!names) return;
    bool gone = false;
    for (const std::string& n : *names)
        if (layout::is_game_temporary(n) && entry_at(join(dir, n)) == Entry::file) gone = remove_file(join(dir, n)) || gone;
    if (gone) flush_dir(dir);
}

// What the start does in one folder of the layout: the swaps cut off in
// it finished and its work folders removed (all of them where this game is
// the only one, else the stale ones), the temporaries of its files removed.
void tidy(const layout::Rule& s, const std::string& path) {
    if (s.work != layout::Work::none) recover_swaps(path, s.work == layout::Work::own);
    if (s.tidied) drop_temporaries(path);
}

}  // namespace

void tidy_home() {
    // This game holds the folder's lock: nothing in it is another run's
    // work in progress. The desktop is shared with games of other
    // folders: their work is left alone until it is stale.
    layout::walk(Kind::home, layout::path(Kind::home), tidy);
    std::string desktop = desktop_dir();
    if (!desktop.empty()) layout::walk(Kind::desktop, desktop, tidy);
}

}  // namespace dd
