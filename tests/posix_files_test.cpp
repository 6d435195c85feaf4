// The POSIX backend's files: what only a POSIX system can set up (named
// pipes, devices, permission bits).
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "shell/platform/files.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

class PosixFiles : public test::GameTest {};

mode_t mode_of(const fs::path& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST_F(PosixFiles, PipesAndDevicesAreNoFilesAndNeverBlock) {
    ASSERT_EQ(::mkfifo((dir() / "pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir() / "zero");
    for (const char* name : {"pipe", "zero"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(plat::is_regular(dir() / name));
        // A pipe with no writer would hang a plain open; /dev/zero never ends.
        EXPECT_EQ(plat::read_bounded(dir() / name), std::nullopt);
    }
    auto listed = plat::list_folder(dir());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].kind, plat::Entry::Other);  // the pipe
    EXPECT_EQ(listed[1].kind, plat::Entry::Link);
}

// Each flush, write and lock gives its descriptor back: a long session
// would otherwise run out of them and stop saving.
TEST_F(PosixFiles, NoDescriptorIsLeftOpen) {
    auto open_fds = [] {
        int n = 0;
        for (const auto& e : fs::directory_iterator("/proc/self/fd")) n += e.path().filename() != ".";
        return n;
    };
    const int before = open_fds();
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(plat::flush_folder(dir()));
        EXPECT_TRUE(plat::write_whole(dir() / "f", "x"));
        EXPECT_TRUE(plat::read_bounded(dir() / "f").has_value());
    }
    EXPECT_FALSE(plat::flush_folder(dir() / "none"));
    EXPECT_EQ(open_fds(), before);
}

TEST_F(PosixFiles, SecretsAreTheUsersOnly) {
    mode_t old = ::umask(022);
    ASSERT_TRUE(plat::write_whole(dir() / "shared", "x"));
    ASSERT_TRUE(plat::write_whole(dir() / "secret", "x", plat::Access::Private));
    ASSERT_TRUE(plat::create_folder(dir() / "open"));
    ASSERT_TRUE(plat::create_folder(dir() / "closed", plat::Access::Private));
    EXPECT_EQ(mode_of(dir() / "shared"), 0644u);
    EXPECT_EQ(mode_of(dir() / "secret"), 0600u);
    EXPECT_EQ(mode_of(dir() / "open"), 0755u);
    EXPECT_EQ(mode_of(dir() / "closed"), 0700u);
    ::umask(old);
}

}  // namespace
