// Every file call the game makes, recorded and replayed in a folder where
// none of the files are: each call gives the replay the answer it gave the
// session, so the game goes the same way.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/files.h"
#include "shell/platform/script.h"
#include "shell/record/format.h"
#include "shell/record/session.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

// Brackets tell an empty file, "[]", from no answer, "(none)", so the two cannot look alike on the
// compared screens.
std::string shown(const std::optional<std::string>& v) { return v ? "[" + *v + "]" : "(none)"; }

// The calls, each answer written to the screen so that the replay's screens
// say whether it was given the same.
void file_calls(plat::Console& c) {
    // Everything is gathered here and written in one go. The << operands run left to right, so
    // within a line too each call sees the folder as the calls before it left it.
    std::ostringstream o;
    for (const char* p : {"f", "d", "none", "link", "pipe"}) o << p << ' ' << static_cast<int>(dd::entry_at(p)) << '\n';
    o << "is_dir " << dd::is_dir("d") << dd::is_dir("f") << '\n';
    // "f" is read twice, so a repeated read of an unchanged file needs its answer in the replay as
    // much as the first one does.
    o << "read " << shown(dd::read_file("f")) << shown(dd::read_file("f")) << shown(dd::read_file("none")) << '\n';
    o << "write " << dd::write_whole("f", "new") << " then " << shown(dd::read_file("f")) << '\n';
    o << "write same " << dd::write_whole("f", "new") << " then " << shown(dd::read_file("f")) << '\n';
    auto names = dd::list_dir("d");
    // The order a folder lists its names in is up to the system, so they are sorted to keep the
    // text steady.
    if (names) std::sort(names->begin(), names->end());
    o << "list";
    for (const std::string& n : names ? *names : std::vector<std::string>{"(none)"}) o << ' ' << n;
    o << " / " << dd::list_dir("none").has_value() << '\n';
    // The age of "f" differs from run to run, so only its being zero or more is shown.
    o << "age " << (dd::age_seconds("f") >= 0) << ' ' << dd::age_seconds("none") << '\n';
    o << "mkdir " << dd::make_dir("d2") << dd::make_dir("d2/x/y") << '\n';
    o << "move " << static_cast<int>(dd::move_to_new("d2", "d3")) << static_cast<int>(dd::move_to_new("d3", "d"))
      << static_cast<int>(dd::move_to_new("nothing", "e")) << dd::move_over("f", "g") << '\n';
    o << "remove " << dd::remove_file("g") << dd::remove_file("g") << dd::remove_empty_dir("d3") << dd::remove_empty_dir("d")
      << '\n';
    o << "flush " << dd::flush_dir(".") << dd::flush_dir("none") << '\n';
    o << "read gone " << shown(dd::read_file("g")) << '\n';
    c.write(o.str());
    c.wait_key();
}

class RecordFiles : public test::GameTest {};

TEST_F(RecordFiles, EveryCallReplaysToTheAnswerItGave) {
    test::spit("f", "old");
    fs::create_directories("d/inner");
    test::spit("d/b", "x");
    fs::create_symlink("f", "link");
    // A pipe is neither a plain file nor a folder, which gives entry_at one more kind to answer
    // for.
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);

    std::vector<plat::ScriptItem> items;
    plat::ScriptError err;
    ASSERT_TRUE(plat::parse_script("key none\n", items, err)) << err.why;
    std::ostringstream played;
    std::string bytes;
    {
        plat::ScriptConsole con(std::move(items), played);
        rec::Header h;
        h.script = true;
        // The last argument marks no path as a password file, unlike the one the game's own
        // sessions are given.
        rec::RecordingSession session(con, h, [&](std::string_view b) { bytes.append(b); },
                                      [](const std::string&) { return false; });
        file_calls(session.console());
        session.finish(0);
        con.finish(0);
    }
    const std::string before = played.str();
    // Shows that the live calls really worked. Without this, a session whose calls all failed
    // could still match its replay.
    ASSERT_NE(before.find("read [old][old](none)"), std::string::npos) << before;
    ASSERT_NE(before.find("write 1 then [new]"), std::string::npos) << before;

    rec::Recording r;
    std::string why;
    ASSERT_TRUE(rec::decode(bytes, r, why)) << why;
    fs::create_directory("empty");
    const fs::path here = fs::current_path();
    fs::current_path("empty");
    std::ostringstream again;
    plat::ScriptConsole screen(rec::transcript_items(r), again);
    rec::ReplayOptions o;
    o.stop_at_difference = true;
    rec::Outcome end = rec::replay(r, screen, o, file_calls);
    screen.finish(end.status);
    // Must come before the checks: "empty" is a relative path and would otherwise be looked up
    // inside itself.
    fs::current_path(here);
    EXPECT_EQ(end.how, rec::Outcome::Ended) << rec::describe(end);
    EXPECT_EQ(again.str(), before);
    EXPECT_TRUE(fs::is_empty("empty")) << "the replay touched a file";
}

}  // namespace
