// What every backend of the platform seam must do alike: these run on each
// build, so a new backend shows at once where it differs.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "shell/platform/crypto.h"
#include "shell/platform/files.h"
#include "shell/platform/random.h"
#include "support/harness.h"
#include "support/os.h"

namespace {

namespace fs = std::filesystem;
using test::slurp;
using test::spit;

std::string hex(const unsigned char* p, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

TEST(Crypto, Pbkdf2MatchesPublishedVectors) {
    // PBKDF2-HMAC-SHA-256 vectors as published with RFC 7914 and widely
    // reproduced; the last is a UTF-8 password as the records hash it.
    struct Case {
        std::string password, salt;
        unsigned iterations;
        std::size_t length;
        const char* want;
    } cases[] = {
        {"password", "salt", 1, 32, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"password", "salt", 4096, 32, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password + "/" + std::to_string(c.iterations));
        unsigned char out[64] = {};
        ASSERT_TRUE(plat::pbkdf2_sha256(c.password, c.salt, c.iterations, out, c.length));
        EXPECT_EQ(hex(out, c.length), c.want);
    }
    unsigned char out[32];
    EXPECT_FALSE(plat::pbkdf2_sha256("pw", "salt", 0, out, sizeof out));
}

TEST(Crypto, Base64OfRfc4648) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="},
    };
    for (const auto& [raw, want] : cases) {
        std::string s = raw;
        EXPECT_EQ(plat::base64(reinterpret_cast<const unsigned char*>(s.data()), s.size()), want) << want;
    }
}

TEST(Crypto, SecureZeroClears) {
    char secret[] = "hunter2";
    plat::secure_zero(secret, sizeof secret);
    for (char c : secret) EXPECT_EQ(c, 0);
}

TEST(Random, BytesDifferAndFillLongBuffers) {
    // Longer than one getentropy call may give.
    std::set<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        std::string buf(1000, '\0');
        ASSERT_TRUE(plat::random_bytes(buf.data(), buf.size()));
        EXPECT_NE(buf.find_first_not_of('\0', 900), std::string::npos);  // the tail is filled too
        seen.insert(buf);
    }
    EXPECT_EQ(seen.size(), 3u);
}

class PlatformFiles : public test::GameTest {};

TEST_F(PlatformFiles, WholeWritesReplaceAndLeaveNothingBehind) {
    fs::path f = dir() / "张三.txt";
    ASSERT_TRUE(plat::write_whole(f, "first"));
    ASSERT_TRUE(plat::write_whole(f, std::string("se\0cond", 7)));
    EXPECT_EQ(slurp(f), std::string("se\0cond", 7));
    // A link in place of the file is replaced, not written through.
    spit(dir() / "target", "keep");
    if (!test::os::make_link(dir() / "target", dir() / "link")) GTEST_SKIP() << "no symbolic links on this system";
    ASSERT_TRUE(plat::write_whole(dir() / "link", "new"));
    EXPECT_EQ(slurp(dir() / "target"), "keep");
    EXPECT_FALSE(plat::is_link(dir() / "link"));
    // Into a folder that does not exist: fails, and leaves no temporary.
    EXPECT_FALSE(plat::write_whole(dir() / "none" / "x", "x"));
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir())) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"张三.txt", "link", "target"}));
}

TEST_F(PlatformFiles, KindsOfEntries) {
    spit(dir() / "file", "x");
    fs::create_directory(dir() / "folder");
    if (!test::os::make_link(dir() / "file", dir() / "to-file")) GTEST_SKIP() << "no symbolic links on this system";
    if (!test::os::make_link(dir() / "folder", dir() / "to-folder")) GTEST_SKIP() << "no symbolic links on this system";
    if (!test::os::make_link(dir() / "gone", dir() / "dangling")) GTEST_SKIP() << "no symbolic links on this system";
    struct Case {
        const char* name;
        bool regular, folder, link;
        plat::Entry::Kind kind;
    } cases[] = {
        {"file", true, false, false, plat::Entry::File},
        {"folder", false, true, false, plat::Entry::Folder},
        {"to-file", true, false, true, plat::Entry::Link},
        {"to-folder", false, true, true, plat::Entry::Link},
        {"dangling", false, false, true, plat::Entry::Link},
    };
    auto listed = plat::list_folder(dir());
    ASSERT_EQ(listed.size(), std::size(cases));
    // Sorted by name on every system.
    for (std::size_t i = 1; i < listed.size(); ++i) EXPECT_LT(listed[i - 1].name, listed[i].name);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plat::is_regular(dir() / c.name), c.regular);
        EXPECT_EQ(plat::is_folder(dir() / c.name), c.folder);
        EXPECT_EQ(plat::is_link(dir() / c.name), c.link);
        auto it = std::find_if(listed.begin(), listed.end(), [&](const plat::Entry& e) { return e.name == c.name; });
        ASSERT_NE(it, listed.end());
        EXPECT_EQ(it->kind, c.kind);
    }
    EXPECT_TRUE(plat::list_folder(dir() / "file").empty());
    EXPECT_TRUE(plat::list_folder(dir() / "none").empty());
}

TEST_F(PlatformFiles, BoundedReadsTakeRegularFilesUpToTheCap) {
    spit(dir() / "small", "abc");
    spit(dir() / "exact", std::string(100, 'x'));
    spit(dir() / "over", std::string(101, 'x'));
    spit(dir() / "empty", "");
    fs::create_directory(dir() / "folder");
    if (!test::os::make_link(dir() / "small", dir() / "link")) GTEST_SKIP() << "no symbolic links on this system";
    struct Case {
        const char* name;
        std::optional<std::string> want;
    } cases[] = {
        {"small", "abc"}, {"exact", std::string(100, 'x')}, {"over", std::nullopt},
        {"empty", ""},    {"folder", std::nullopt},          {"none", std::nullopt},
        {"link", "abc"},  // a link to a regular file reads the file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(plat::read_bounded(dir() / c.name, 100, &why), c.want);
        EXPECT_EQ(why.empty(), c.want.has_value()) << why;  // a refusal says why
    }
    std::string why;
    plat::read_bounded(dir() / "over", 100, &why);
    EXPECT_EQ(why, "is larger than 100 bytes");
    plat::read_bounded(dir() / "folder", 100, &why);
    EXPECT_EQ(why, "is a folder");
    EXPECT_EQ(plat::read_bounded(dir() / "over"), std::string(101, 'x'));  // the default cap is generous
}

TEST_F(PlatformFiles, FoldersMadeAndRenamed) {
    fs::path a = dir() / "账户";
    EXPECT_TRUE(plat::create_folder(a));
    EXPECT_FALSE(plat::create_folder(a));  // already there: not made by this call
    EXPECT_FALSE(plat::create_folder(dir() / "none" / "deeper"));
    spit(a / "f", "1");
    // A file replaces a file.
    spit(dir() / "g", "2");
    EXPECT_TRUE(plat::rename_entry(dir() / "g", a / "f"));
    EXPECT_EQ(slurp(a / "f"), "2");
    // A folder never replaces a folder with something in it.
    fs::create_directory(dir() / "other");
    spit(dir() / "other" / "x", "x");
    EXPECT_FALSE(plat::rename_entry(dir() / "other", a));
    EXPECT_EQ(slurp(a / "f"), "2");
    // To a free name only: neither a file nor an empty folder is replaced.
    fs::create_directory(dir() / "empty");
    spit(dir() / "file", "keep");
    EXPECT_EQ(plat::rename_new(dir() / "other", dir() / "empty"), plat::Renamed::Taken);
    EXPECT_EQ(plat::rename_new(dir() / "other", dir() / "file"), plat::Renamed::Taken);
    EXPECT_EQ(slurp(dir() / "file"), "keep");
    EXPECT_EQ(plat::rename_new(dir() / "other", dir() / "moved"), plat::Renamed::Done);
    EXPECT_EQ(slurp(dir() / "moved" / "x"), "x");
    EXPECT_EQ(plat::rename_new(dir() / "gone", dir() / "elsewhere"), plat::Renamed::Failed);
    // A file too: never over another file, and whole to a free name.
    spit(dir() / "mine", "m");
    EXPECT_EQ(plat::rename_new(dir() / "mine", dir() / "file"), plat::Renamed::Taken);
    EXPECT_EQ(slurp(dir() / "file"), "keep");
    EXPECT_EQ(plat::rename_new(dir() / "mine", dir() / "free"), plat::Renamed::Done);
    EXPECT_EQ(slurp(dir() / "free"), "m");
    EXPECT_FALSE(fs::exists(dir() / "mine"));
    EXPECT_TRUE(plat::flush_folder(dir()));
    EXPECT_FALSE(plat::flush_folder(dir() / "none"));
}

// The lock one game holds on its folder: a second holder (here another
// open of the same file, as a second game would make) is refused until
// the first lets go.
TEST_F(PlatformFiles, ALockedFileIsRefusedUntilReleased) {
    fs::path f = dir() / plat::LOCK_NAME;
    std::unique_ptr<plat::FileLock> first, second;
    ASSERT_EQ(plat::lock_file(f, first), plat::LockTaken::Held);
    EXPECT_EQ(plat::lock_file(f, second), plat::LockTaken::Busy);
    EXPECT_EQ(second, nullptr);
    first.reset();
    EXPECT_EQ(plat::lock_file(f, second), plat::LockTaken::Held);
    EXPECT_EQ(plat::lock_file(dir() / "none" / "lock", first), plat::LockTaken::Failed);
}

}  // namespace
