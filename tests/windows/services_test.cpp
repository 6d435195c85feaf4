// The Windows backend's system services: text, files, hashing, the fetch.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <shlobj.h>
#include <knownfolders.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "shell/platform/crypto.h"
#include "shell/platform/files.h"
#include "shell/platform/gbk.h"
#include "shell/platform/places.h"
#include "shell/platform/process.h"
#include "shell/platform/random.h"
#include "shell/home.h"
#include "support/os.h"

namespace {

namespace fs = std::filesystem;

// Reads with the standard library alone, so the checks on disk contents do not lean on the plat
// readers under test. Binary mode keeps line ends as they are. A file that cannot be opened gives
// an empty string too.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of the test's own, removed afterwards.
class Folder : public ::testing::Test {
protected:
    // The name's number comes from three of the four random bytes, lowest first: bytes 1, 2, 0
    // give 1 | 2 << 8 = 513. If no random bytes come, the fatal assertion ends SetUp and the test
    // body does not run.
    void SetUp() override {
        unsigned char r[4];
        ASSERT_TRUE(plat::random_bytes(r, sizeof r));
        dir_ = fs::temp_directory_path() / (L"douding-win-" + std::to_wstring(r[0] | r[1] << 8 | r[2] << 16));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST(Text, GbkOfTheGamesCharactersBothWays) {
    struct {
        const char* gbk;
        const char* utf8;
    } cases[] = {
        {"\xD5\xC5\xC8\xFD", "张三"},
        {"\xCE\xD2", "我"},
        {"\xC7\xBD", "墙"},
        {"\xA3\xBA\xA3\xAC", "：，"},
        {"abc 123", "abc 123"},
    };
    // Each pair is checked in both directions, so a wrong table entry cannot hide behind an
    // equally wrong inverse.
    for (const auto& c : cases) {
        EXPECT_EQ(plat::gbk_to_utf8(c.gbk), c.utf8);
        EXPECT_EQ(plat::utf8_to_gb18030(c.utf8), c.gbk);
    }
}

// What code page 936 lacks: the four-byte codes, made here from the
// standard's layout, and the euro sign.
TEST(Text, Gb18030BeyondCodePage936) {
    // A four-byte code counts in mixed radix, its digits starting at 81, 30, 81 and 30. 81 30 84
    // 36 is 3 * 10 + 6 = 36; U+0080 plus 36 would be U+00A4, but that has a two-byte code and is
    // skipped, hence U+00A5. 84 31 A4 39 is 39419, the last one used for the plane. From 90 30 81
    // 30 (189000) on it is plain arithmetic: 94 39 FC 36 is 251976, less 189000 is 0xF600, plus
    // 0x10000 is U+1F600.
    struct {
        const char* gb;
        const char* utf8;
    } cases[] = {
        {"\x81\x30\x81\x30", "\u0080"},      // the first four-byte code
        {"\x81\x30\x84\x36", "\u00a5"},
        {"\x81\x35\xF4\x37", "\u1e3f"},
        {"\x84\x31\xA4\x39", "\uffff"},      // the last of the plane
        {"\x94\x39\xFC\x36", "\U0001F600"},  // beyond it, by formula
        {"\xA2\xE3", "\u20ac"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::gbk_to_utf8(c.gb), c.utf8) << c.utf8;
        EXPECT_EQ(plat::utf8_to_gb18030(c.utf8), c.gb) << c.utf8;
    }
    // Inside the gaps of the layout there is no character.
    EXPECT_EQ(plat::gbk_to_utf8("\x84\x31\xA5\x30"), "\xEF\xBF\xBD");
}

TEST(Text, BrokenBytesNeverSwallowTheNextCharacter) {
    // A lone lead byte before ASCII, a cut character at the end.
    EXPECT_EQ(plat::gbk_to_utf8("\xD5 a"), "\xEF\xBF\xBD a");
    EXPECT_EQ(plat::gbk_to_utf8("a\xD5"), "a\xEF\xBF\xBD");
    // A character split between two feeds: the decoder has to hold the lead byte back and report
    // it as pending. Were it given out as U+FFFD at once, the text after the second feed would not
    // be 张 alone.
    plat::GbkDecoder d;
    std::string out;
    d.feed("\xD5", out);
    EXPECT_TRUE(d.pending());
    d.feed("\xC5", out);
    EXPECT_EQ(out, "张");
    // The first two of the three UTF-8 bytes of 张: a cut sequence becomes one question mark, not
    // one for each byte.
    EXPECT_EQ(plat::utf8_to_gb18030("\xE5\xBC"), "?");
}

TEST(Text, PathsCarryTheNameAsUtf16) {
    fs::path p = plat::gbk_path("user/\xD5\xC5\xC8\xFD");
    // Compared as the native wide string, so no narrow code page takes part in the check.
    EXPECT_EQ(p.filename().native(), L"\u5f20\u4e09");
    EXPECT_EQ(p.parent_path(), fs::path(L"user"));
    EXPECT_EQ(plat::path_gbk(p.filename()), "\xD5\xC5\xC8\xFD");
    EXPECT_EQ(plat::path_utf8(plat::utf8_path("中文.script")), "中文.script");
}

// Chinese names and what only Windows has: devices by name, the read-only
// attribute, a move that replaces nothing.
TEST_F(Folder, ChineseNamesAndWindowsOwnCases) {
    fs::path a = dir_ / L"\u5f20\u4e09";
    ASSERT_TRUE(plat::create_folder(a, plat::Access::Private));
    EXPECT_FALSE(plat::create_folder(a));  // there already: not made by this call
    // The parent x does not exist, and create_folder makes one level only.
    EXPECT_FALSE(plat::create_folder(dir_ / L"x" / L"y"));
    fs::path f = a / L"\u5bc6\u7801.bqz";
    ASSERT_TRUE(plat::write_whole(f, "one"));
    ASSERT_TRUE(plat::write_whole(f, "two, longer"));
    EXPECT_EQ(plat::read_bounded(f), "two, longer");
    auto list = plat::list_folder(a);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, fs::path(L"\u5bc6\u7801.bqz"));
    EXPECT_EQ(list[0].kind, plat::Entry::File);

    std::string why;
    // NUL can be opened like a file and reads as empty, so success of the open is not enough: the
    // reader must refuse the device and say why.
    EXPECT_EQ(plat::read_bounded(L"NUL", plat::READ_CAP, &why), std::nullopt);
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(plat::is_regular(L"NUL"));

    // A read-only file stays as it is, as with an ordinary open.
    ASSERT_TRUE(SetFileAttributesW(f.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(plat::write_whole(f, "three"));
    EXPECT_EQ(slurp(f), "two, longer");
    SetFileAttributesW(f.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Still one entry: neither the two writes nor the refused one left a helper file beside the
    // target.
    EXPECT_EQ(std::distance(fs::directory_iterator(a), fs::directory_iterator()), 1);

    // Even an empty folder at the new name is never replaced.
    ASSERT_TRUE(plat::create_folder(dir_ / L"empty"));
    // The refused move must leave the source in place, since the next line moves the same folder
    // again.
    EXPECT_EQ(plat::rename_new(a, dir_ / L"empty"), plat::Renamed::Taken);
    EXPECT_EQ(plat::rename_new(a, dir_ / L"\u674e\u56db"), plat::Renamed::Done);
    EXPECT_EQ(slurp(dir_ / L"\u674e\u56db" / L"\u5bc6\u7801.bqz"), "two, longer");
    // A folder takes the place of an empty one, as on POSIX.
    EXPECT_TRUE(plat::rename_entry(dir_ / L"\u674e\u56db", dir_ / L"empty"));
}

TEST(Places, TheGameFolderIsDoudingHomeElseSavedGames) {
    PWSTR saved = nullptr;
    // The shell allocates the string; it is copied into a path before CoTaskMemFree releases it.
    ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_SavedGames, 0, nullptr, &saved), S_OK);
    fs::path want = fs::path(saved) / L"douding";
    CoTaskMemFree(saved);
    // Cleared first, because a value inherited from the caller's environment would hide the
    // default folder.
    test::os::set_env("DOUDING_HOME", std::nullopt);
    EXPECT_EQ(plat::utf8_path(dd::game_home()), want);
    test::os::set_env("DOUDING_HOME", "D:\\游戏\\豆丁");
    EXPECT_EQ(plat::utf8_path(dd::game_home()), fs::path(L"D:\\\u6e38\u620f\\\u8c46\u4e01"));
    test::os::set_env("DOUDING_HOME", std::nullopt);
}

TEST(Places, HelpNamesTheWindowsFolders) {
    std::string help = plat::help_places();
    EXPECT_NE(help.find("Saved Games\\douding"), std::string::npos) << help;
    EXPECT_NE(help.find("Desktop"), std::string::npos) << help;
    // No manual page and no XDG settings here.
    EXPECT_EQ(help.find("douding(6)"), std::string::npos) << help;
    EXPECT_EQ(help.find("XDG"), std::string::npos) << help;
}

TEST(Places, EnvironmentIsReadAsUtf8) {
    // The process and the C runtime each keep a copy of the environment; both are set, so the
    // result does not depend on which one is read.
    ASSERT_TRUE(SetEnvironmentVariableW(L"DOUDING_TEST_VALUE", L"\u5f20\u4e09"));
    _wputenv_s(L"DOUDING_TEST_VALUE", L"\u5f20\u4e09");
    EXPECT_EQ(plat::env("DOUDING_TEST_VALUE"), "张三");
    EXPECT_EQ(plat::env("DOUDING_TEST_UNSET_VALUE"), "");
    EXPECT_EQ(plat::default_home().filename(), fs::path(L"douding"));
    EXPECT_FALSE(plat::program_dir().empty());
}

// A one-connection-at-a-time HTTP server on the loopback interface.
class Server {
public:
    // Port 0 is left in the address, so the system picks a free port and getsockname tells which.
    // The socket listens before the constructor returns, so a client may connect at once, even if
    // the thread has not yet reached accept.
    explicit Server(std::string reply, int delay_ms = 0) : reply_(std::move(reply)), delay_ms_(delay_ms) {
        WSADATA w;
        WSAStartup(MAKEWORD(2, 2), &w);
        sock_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(sock_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        int len = sizeof a;
        getsockname(sock_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        listen(sock_, 4);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: stop_ cuts a running delay short, closing the socket makes a waiting
    // accept fail, and only then can the join end. Winsock is released last, when the thread no
    // longer uses it.
    ~Server() {
        stop_ = true;
        closesocket(sock_);
        thread_.join();
        WSACleanup();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Has no lock: call it after the fetch has its answer, as serve() stores the request before it
    // replies.
    std::string request() const { return request_; }

private:
    void serve() {
        while (!stop_) {
            SOCKET c = accept(sock_, nullptr, nullptr);
            if (c == INVALID_SOCKET) return;
            char buf[4096];
            // A single read of up to 4096 bytes is taken as the request; the reply is the same
            // whatever was asked.
            int n = recv(c, buf, sizeof buf, 0);
            if (n > 0) request_.assign(buf, static_cast<std::size_t>(n));
            // Sleeps in 10 ms slices, so a 3000 ms delay does not hold up the destructor.
            for (int waited = 0; waited < delay_ms_ && !stop_; waited += 10) Sleep(10);
            send(c, reply_.data(), static_cast<int>(reply_.size()), 0);
            shutdown(c, SD_SEND);
            closesocket(c);
        }
    }
    std::string reply_;
    int delay_ms_;
    SOCKET sock_;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::string request_;
    std::thread thread_;
};

// The length counts bytes: "v1.3\nnotes\n" gives 11. The close header matches serve(), which
// answers one request per connection.
std::string http(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

TEST_F(Folder, FetchWritesTheBodyOrLeavesAnEmptyFile) {
    fs::path to = dir_ / L"data.txt";
    {
        Server s(http("200 OK", "v1.3\nnotes\n"));
        EXPECT_EQ(plat::fetch_url(s.url("/bqz/new_data.txt"), to, nullptr), plat::FetchResult::Done);
        EXPECT_EQ(slurp(to), "v1.3\nnotes\n");
        // rfind from position 0 can match only at the start, so this tests the prefix.
        EXPECT_EQ(s.request().rfind("GET /bqz/new_data.txt HTTP/1.1\r\n", 0), 0u) << s.request();
    }
    {
        // An error page is an answer too, as the POSIX build's client has it.
        Server s(http("404 Not Found", "<html>gone</html>"));
        EXPECT_EQ(plat::fetch_url(s.url("/bqz/new_data.txt"), to, nullptr), plat::FetchResult::Done);
        EXPECT_EQ(slurp(to), "<html>gone</html>");
    }
    // A server is started and destroyed just to learn a port number on which nothing listens any
    // more.
    int closed_port;
    {
        Server s("");
        closed_port = std::stoi(s.url("").substr(std::string("http://127.0.0.1:").size()));
    }
    // Old contents go in first, so that the empty file below shows the failed fetch cleared it.
    plat::write_whole(to, "old");
    EXPECT_EQ(plat::fetch_url("http://127.0.0.1:" + std::to_string(closed_port) + "/x", to, nullptr),
              plat::FetchResult::Failed);
    EXPECT_EQ(slurp(to), "");
}

TEST_F(Folder, FetchEndsAtOnceWhenCancelled) {
    Server s(http("200 OK", "late"), 3000);
    int calls = 0;
    auto start = std::chrono::steady_clock::now();
    // The callback asks for the end from its sixth call on. The reply is held for 3000 ms, so
    // finishing in under 1000 shows that the fetch polls while it waits and does not sit out the
    // answer.
    auto r = plat::fetch_url(s.url("/slow"), dir_ / L"data.txt", [&] { return ++calls > 5; });
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(r, plat::FetchResult::Cancelled);
    EXPECT_LT(took.count(), 1000);
    EXPECT_EQ(slurp(dir_ / L"data.txt"), "");
}

}  // namespace
