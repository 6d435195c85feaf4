// The recording folder: names by the session's start, pruning the oldest by
// the start a name says, and only the game's own files.
#include <algorithm>
#include <filesystem>

#include "shell/record/store.h"
#include "support/harness.h"
#include "support/os.h"

namespace {

namespace fs = std::filesystem;

TEST(RecordStore, NamesByStartAndPrunesTheOldest) {
    EXPECT_EQ(rec::stamp(1767225600), "2026-01-01_00-00-00");
    EXPECT_EQ(rec::stamp(951782400 + 86399), "2000-02-29_23-59-59");
    EXPECT_EQ(rec::stamp(951868800), "2000-03-01_00-00-00");  // a new 400-year era
    EXPECT_EQ(rec::stamp(0), "1970-01-01_00-00-00");
    EXPECT_EQ(rec::stamp(-1), "1969-12-31_23-59-59");
    EXPECT_EQ(rec::stamp(-86400), "1969-12-31_00-00-00");
    EXPECT_EQ(rec::stamp(-86401), "1969-12-30_23-59-59");
    fs::path dir = fs::temp_directory_path() / ("douding-prune-" + std::to_string(test::os::process_id()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int i = 0; i < 8; ++i) test::spit(dir / ("2026-01-0" + std::to_string(i + 1) + "_00-00-00.ddrec"), std::string(100, 'x'));
    test::spit(dir / "notes.txt", std::string(1000, 'x'));
    fs::path now = rec::new_name(dir, 1767225600 + 7 * 86400);
    EXPECT_EQ(now.filename(), "2026-01-08_00-00-00-2.ddrec");
    test::spit(now, std::string(100, 'x'));
    rec::prune(dir, now, 5, 1 << 20);
    std::vector<std::string> left;
    for (auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"2026-01-05_00-00-00.ddrec", "2026-01-06_00-00-00.ddrec",
                                              "2026-01-07_00-00-00.ddrec", "2026-01-08_00-00-00-2.ddrec",
                                              "2026-01-08_00-00-00.ddrec", "notes.txt"}));
    // By size: 350 bytes keep the current one and two more.
    rec::prune(dir, now, 50, 350);
    EXPECT_FALSE(fs::exists(dir / "2026-01-05_00-00-00.ddrec"));
    EXPECT_FALSE(fs::exists(dir / "2026-01-06_00-00-00.ddrec"));
    EXPECT_TRUE(fs::exists(dir / "2026-01-07_00-00-00.ddrec"));
    EXPECT_TRUE(fs::exists(now));
    fs::remove_all(dir);
}

TEST(RecordStore, ReadsTheStartANameSays) {
    struct Case {
        const char* name;
        bool ok;
        std::int64_t wall;
        int nth;
    } cases[] = {
        {"2026-01-01_00-00-00.ddrec", true, 1767225600, 1},
        {"2026-01-01_00-00-00-2.ddrec", true, 1767225600, 2},
        {"2026-01-01_00-00-00-10.ddrec", true, 1767225600, 10},
        {"2000-02-29_23-59-59.ddrec", true, 951782400 + 86399, 1},
        {"2026-01-01_00-00-00-1.ddrec", false, 0, 0},   // the first has no number
        {"2026-01-01_00-00-00-02.ddrec", false, 0, 0},
        {"2026-01-01_00-00-00-.ddrec", false, 0, 0},
        {"2026-13-01_00-00-00.ddrec", false, 0, 0},
        {"2026-01-01_00-00-00.txt", false, 0, 0},
        {"mine.ddrec", false, 0, 0},
        {"2026-01-01 00-00-00.ddrec", false, 0, 0},
        {"2025-12-31_23-59-59.ddrec", true, 1767225599, 1},  // every field at its top
        {"2026-01-01_00-00-60.ddrec", true, 1767225660, 1},  // a leap second
        {"2026-00-01_00-00-00.ddrec", false, 0, 0},
        {"2026-01-00_00-00-00.ddrec", false, 0, 0},
        {"2026-01-32_00-00-00.ddrec", false, 0, 0},
        {"2026-01-01_24-00-00.ddrec", false, 0, 0},
        {"2026-01-01_00-60-00.ddrec", false, 0, 0},
        {"2026-01-01_00-00-61.ddrec", false, 0, 0},
    };
    for (const Case& c : cases) {
        std::int64_t wall = 0;
        int nth = 0;
        EXPECT_EQ(rec::start_of(c.name, wall, nth), c.ok) << c.name;
        if (!c.ok) continue;
        EXPECT_EQ(wall, c.wall) << c.name;
        EXPECT_EQ(nth, c.nth) << c.name;
        // Every name the game gives reads back as its start.
        if (std::string(c.name).substr(17, 2) != "60") {
            EXPECT_EQ(rec::stamp(wall), std::string(c.name).substr(0, 19)) << c.name;
        }
    }
    // Every day from 1969 past the next 400-year era's end: a date slip in
    // either direction would misorder the sessions pruning deletes.
    for (std::int64_t day = -400; day < 160000; ++day) {
        std::int64_t at = day * 86400 + (day * 7919) % 86400, wall = 0;
        int nth = 0;
        std::string name = rec::stamp(at) + ".ddrec";
        if (!rec::start_of(name, wall, nth) || wall != at) {
            ADD_FAILURE() << at << " named " << name;
            break;
        }
    }
}

class RecordingFolder : public test::GameTest {};

TEST_F(RecordingFolder, PrunesTheSameSecondInTheOrderTheSessionsStarted) {
    // "-10" sorts before "-2" as text; it was made after.
    fs::path folder = dir() / "recordings";
    fs::create_directories(folder);
    for (const char* n : {"2026-01-01_00-00-00-10.ddrec", "2026-01-01_00-00-00.ddrec", "2026-01-01_00-00-00-2.ddrec",
                          "2026-01-01_00-00-00-9.ddrec", "2025-12-31_23-59-59.ddrec"})
        test::spit(folder / n, "x");
    fs::path now = rec::new_name(folder, 1767225600);
    EXPECT_EQ(now.filename(), "2026-01-01_00-00-00-3.ddrec");
    test::spit(now, "x");
    rec::prune(folder, now, 3, 1 << 20);
    std::vector<std::string> left;
    for (auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"2026-01-01_00-00-00-10.ddrec", "2026-01-01_00-00-00-3.ddrec",
                                              "2026-01-01_00-00-00-9.ddrec"}));
}

TEST_F(RecordingFolder, PlantedLinksAreNeitherFollowedNorPruned) {
    fs::path folder = dir() / "recordings";
    fs::create_directories(folder);
    fs::path outside = dir() / "outside.txt";
    test::spit(outside, "mine");
    // The next name is taken by a dangling link, an older one by a link to
    // a file of the player's.
    std::error_code ec;
    fs::create_symlink(dir() / "made-through-the-link", folder / "2026-01-01_00-00-00.ddrec", ec);
    if (ec) GTEST_SKIP() << "this system makes no links: " << ec.message();
    fs::create_symlink(outside, folder / "2025-01-01_00-00-00.ddrec");
    fs::path now = rec::new_name(folder, 1767225600);
    EXPECT_EQ(now.filename(), "2026-01-01_00-00-00-2.ddrec");
    {
        rec::FileSink sink(now);
        ASSERT_TRUE(sink.ok());
        sink("bytes");
    }
#ifndef _WIN32
    // The player's alone (Windows: the profile's own rights).
    EXPECT_EQ(fs::status(now).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
#endif
    // Made new only: the link's name, or a file there, refuses the sink.
    EXPECT_FALSE(rec::FileSink(folder / "2026-01-01_00-00-00.ddrec").ok());
    EXPECT_FALSE(rec::FileSink(now).ok());
    EXPECT_EQ(test::slurp(now), "bytes");
    EXPECT_FALSE(fs::exists(dir() / "made-through-the-link"));
    rec::prune(folder, now, 1, 1);
    EXPECT_TRUE(fs::is_symlink(folder / "2025-01-01_00-00-00.ddrec"));
    EXPECT_TRUE(fs::is_symlink(folder / "2026-01-01_00-00-00.ddrec"));
    EXPECT_EQ(test::slurp(outside), "mine");
}

}  // namespace
