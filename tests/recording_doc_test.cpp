// docs/recording.md is the format for anyone who writes a reader of their
// own: its tables of event tags and file calls give the numbers this build
// writes.
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "shell/files.h"
#include "shell/record/format.h"

namespace {

// The rows "| N | name |" of the table under `heading`.
std::map<std::string, int> table(const std::string& heading) {
    // If the document cannot be opened, the loop never runs and the map comes back empty, so the
    // size checks in both tests fail instead of passing on nothing.
    std::ifstream in(std::string(DOUDING_SOURCE_DIR) + "/docs/recording.md");
    std::map<std::string, int> rows;
    bool in_section = false;
    // Header and dash rows hold no number in the first cell and so don't match. "| 7 | some name |
    // ..." gives 7 and "some name"; only one space is taken off before the bar, so a cell padded
    // for alignment would keep the rest in its name.
    const std::regex row(R"(^\| (\d+) \| ([^|]+?) \|)");
    for (std::string line; std::getline(in, line);) {
        // Any line starting with "#" ends the section, deeper headings included, and the heading
        // must match the whole line, marks and all.
        if (line.rfind("#", 0) == 0) in_section = line == heading;
        std::smatch m;
        // A name listed twice in the section keeps its last number and counts once.
        if (in_section && std::regex_search(line, m, row)) rows[m[2]] = std::stoi(m[1]);
    }
    return rows;
}

TEST(RecordingDoc, EventTagsAreTheDocumentedNumbers) {
    using rec::Tag;
    // The keys must be spelled as in the table's second column. A new tag needs an entry here as
    // well as its row in the document.
    const std::map<std::string, Tag> code = {
        {"key", Tag::Key}, {"input end", Tag::KeyEnd}, {"same", Tag::Same}, {"flip", Tag::HeldFlip},
        {"line", Tag::Line}, {"hidden line", Tag::HiddenLine}, {"line end", Tag::LineEnd}, {"steady", Tag::Steady},
        {"wall", Tag::Wall}, {"box", Tag::Box}, {"late", Tag::Late}, {"random", Tag::Random}, {"fetch", Tag::Fetch},
        {"verdict", Tag::Verdict}, {"window", Tag::Window}, {"check", Tag::Check}, {"stop", Tag::Stop},
        {"file", Tag::File}, {"path", Tag::Path}, {"end", Tag::End}, {"setting", Tag::Setting},
        {"marker", Tag::Marker},
    };
    const auto doc = table("## Events");
    // Equal sizes, with every name below found, mean the document has no extra rows either.
    EXPECT_EQ(doc.size(), code.size());
    for (const auto& [name, tag] : code) {
        SCOPED_TRACE(name);
        // Stops the test here, since at() would throw on a missing name.
        ASSERT_TRUE(doc.count(name)) << "not in the table";
        EXPECT_EQ(static_cast<int>(tag), doc.at(name));
    }
}

TEST(RecordingDoc, FileCallsAndTheirResultsAreTheDocumentedNumbers) {
    using rec::FileOp;
    const std::map<std::string, FileOp> code = {
        {"read", FileOp::Read}, {"write whole", FileOp::Write}, {"what a path names", FileOp::EntryAt},
        {"is a folder", FileOp::IsDir}, {"make a folder", FileOp::MakeDir},
        {"make a temporary folder", FileOp::MakeTempDir}, {"list a folder", FileOp::ListDir},
        {"rename to a new name", FileOp::MoveToNew}, {"rename over", FileOp::MoveOver},
        {"remove a file", FileOp::RemoveFile}, {"remove an empty folder", FileOp::RemoveEmptyDir},
        {"age", FileOp::Age}, {"flush a folder", FileOp::FlushDir}, {"lock a folder", FileOp::LockDir},
    };
    const auto doc = table("### File calls");
    EXPECT_EQ(doc.size(), code.size());
    for (const auto& [name, op] : code) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(doc.count(name)) << "not in the table";
        EXPECT_EQ(static_cast<int>(op), doc.at(name));
    }
    // The results the table gives in words: "0 missing, 1 file, 2 folder, 3
    // link, 4 other"; "0 done, 1 name taken, 2 failed"; "0 taken, 1 busy, 2
    // failed, 3 not a regular file".
    EXPECT_EQ(static_cast<int>(dd::Entry::missing), 0);
    // These numbers are compared with the words quoted above, not with text read from the
    // document, so both must be changed together.
    EXPECT_EQ(static_cast<int>(dd::Entry::other), 4);
    EXPECT_EQ(static_cast<int>(dd::Moved::taken), 1);
    EXPECT_EQ(static_cast<int>(dd::Moved::failed), 2);
    EXPECT_EQ(static_cast<int>(dd::Locked::busy), 1);
    EXPECT_EQ(static_cast<int>(dd::Locked::not_a_file), 3);
}

}  // namespace
