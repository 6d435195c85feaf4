// The file operations under the game: what counts as a readable file, the
// modes of written files, and renames that never replace.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "shell/files.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

class Files : public test::GameTest {};

// Each case puts something at "f" and says what reading it gives. A pipe
// with no writer would block an ordinary open for good; /dev/zero would
// be read until memory runs out.
TEST_F(Files, OnlyRegularFilesOfBoundedSizeAreRead) {
    struct Case {
        const char* name;
        std::function<void()> make;
        std::optional<std::string> want;
        const char* why;
    } cases[] = {
        {"file", [] { test::spit("f", "abc"); }, "abc", ""},
        {"empty file", [] { test::spit("f", ""); }, "", ""},
        {"exactly the cap", [] { test::spit("f", std::string(dd::READ_CAP, 'x')); }, std::string(dd::READ_CAP, 'x'), ""},
        {"link to a file", [] { test::spit("g", "via link"); fs::create_symlink("g", "f"); }, "via link", ""},
        {"missing", [] {}, std::nullopt, "No such file"},
        {"folder", [] { fs::create_directory("f"); }, std::nullopt, "is a folder"},
        {"named pipe", [] { ASSERT_EQ(::mkfifo("f", 0600), 0); }, std::nullopt, "not a regular file"},
        {"link to /dev/zero", [] { fs::create_symlink("/dev/zero", "f"); }, std::nullopt, "not a regular file"},
        {"one byte past the cap", [] { test::spit("f", std::string(dd::READ_CAP + 1, 'x')); }, std::nullopt, "larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("f");
        fs::remove_all("g");
        c.make();
        std::string why;
        auto got = dd::read_file("f", dd::READ_CAP, &why);
        EXPECT_EQ(got.has_value(), c.want.has_value());
        if (got && c.want) {
            EXPECT_EQ(*got, *c.want);
        }
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST_F(Files, WrittenFilesHaveTheirModeAndLeaveNoTemporaryFile) {
    for (auto [access, mode] : {std::pair{dd::Access::Private, 0600u}, std::pair{dd::Access::Shared, 0644u}}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(dd::write_whole("w", "data", access));
        struct stat st;
        ASSERT_EQ(::stat("w", &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode);
        EXPECT_EQ(test::slurp("w"), "data");
    }
    // A folder in the way: the write fails and nothing is left beside it.
    fs::create_directory("d");
    EXPECT_FALSE(dd::write_whole("d", "data"));
    int entries = 0;
    for (auto& e : fs::directory_iterator(".")) entries += e.path().filename().string().find(".tmp") != std::string::npos;
    EXPECT_EQ(entries, 0);
}

// Root may write any file, so the check runs in a child that gives up root
// (when it has it) for an unprivileged user, in a folder that user may
// write to: only the file itself is read-only.
TEST_F(Files, ReadOnlyFileIsNotReplaced) {
    fs::create_directory("open");
    fs::permissions("open", fs::perms::all);
    test::spit("open/ro", "kept");
    fs::permissions("open/ro", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        bool refused = !dd::write_whole("open/ro", "new");
        bool fresh = dd::write_whole("open/new", "new");
        ::_exit(refused && fresh ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test::slurp("open/ro"), "kept");
    EXPECT_EQ(test::slurp("open/new"), "new");
}

TEST_F(Files, EntriesAreTakenForWhatTheyAreNotWhatTheyPointTo) {
    test::spit("file", "x");
    fs::create_directory("dir");
    fs::create_symlink("dir", "link");
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    EXPECT_EQ(dd::entry_at("file"), dd::Entry::file);
    EXPECT_EQ(dd::entry_at("dir"), dd::Entry::dir);
    EXPECT_EQ(dd::entry_at("link"), dd::Entry::link);
    EXPECT_EQ(dd::entry_at("pipe"), dd::Entry::other);
    EXPECT_EQ(dd::entry_at("none"), dd::Entry::missing);
    EXPECT_TRUE(dd::is_dir("link"));
}

// A plain rename replaces an empty folder: a name registered meanwhile would
// be lost.
TEST_F(Files, MoveToNewNeverReplaces) {
    fs::create_directory("a");
    test::spit("a/x", "mine");
    fs::create_directory("empty");
    test::spit("file", "theirs");
    EXPECT_EQ(dd::move_to_new("a", "empty"), dd::Moved::taken);
    EXPECT_EQ(dd::move_to_new("a", "file"), dd::Moved::taken);
    EXPECT_EQ(test::slurp("file"), "theirs");
    EXPECT_TRUE(fs::is_empty("empty"));
    EXPECT_EQ(dd::move_to_new("a", "b"), dd::Moved::ok);
    EXPECT_EQ(test::slurp("b/x"), "mine");
    EXPECT_EQ(dd::move_to_new("nothing", "c"), dd::Moved::failed);
}

TEST_F(Files, TemporaryFoldersArePrivateAndNew) {
    std::string a = dd::make_temp_dir("work ");
    std::string b = dd::make_temp_dir("work ");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind("work ", 0), 0u);
    EXPECT_EQ(a.size(), 11u);
    struct stat st;
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(dd::make_temp_dir("no/such/folder/"), "");
}

// What is already gone counts as removed; what is something else is not
// removed in its place.
TEST_F(Files, RemovingWhatIsGoneSucceedsAndNothingElseIsTakenForIt) {
    test::spit("file", "x");
    fs::create_directories("full/inner");
    fs::create_directory("empty");
    EXPECT_TRUE(dd::remove_file("none"));
    EXPECT_TRUE(dd::remove_empty_dir("none"));
    EXPECT_FALSE(dd::remove_file("empty"));
    EXPECT_FALSE(dd::remove_empty_dir("file"));
    EXPECT_FALSE(dd::remove_empty_dir("full"));
    EXPECT_TRUE(fs::exists("file"));
    EXPECT_TRUE(fs::exists("full/inner"));
    EXPECT_TRUE(dd::remove_empty_dir("empty"));
    EXPECT_TRUE(dd::remove_file("file"));
    EXPECT_FALSE(fs::exists("empty") || fs::exists("file"));
    // The age of what is not there is unknown, never "just made".
    EXPECT_EQ(dd::age_seconds("none"), -1);
    EXPECT_GE(dd::age_seconds("full"), 0);
}

}  // namespace
