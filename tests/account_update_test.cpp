// The update check against a real HTTP server on 127.0.0.1, and the web
// site setting.
#include <algorithm>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include "account/screens.h"
#include "account/site.h"
#include "account_fixture.h"
#include "menu/menu.h"
#include "shell/platform/forward.h"
#include "shell/state.h"
#include "shell/toolkit.h"

namespace {

namespace fs = std::filesystem;

// Serves a folder over HTTP on a free port; prints the port once listening.
constexpr const char* PY_SERVER = R"(
import http.server, os, sys
os.chdir(sys.argv[1])
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *a): pass
s = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Quiet)
print(s.server_address[1], flush=True)
s.serve_forever()
)";

// One server process serves all the tests of this suite, so its folder, process id and port are
// static; googletest builds a new fixture object for each test. A test chooses the site's answer
// with publish and then runs the check.
class UpdateCheck : public test::AccountTest {
protected:
    static void SetUpTestSuite() {
        // The process id in the name keeps test programs that run at the same time out of each
        // other's folders.
        root_ = fs::temp_directory_path() / ("douding-http-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "bqz");
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child's standard output becomes the pipe's write end, which is how the port printed
        // by the script gets back here.
        posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        // A named string, because argv keeps only a pointer into it, which must stay valid until
        // the spawn call returns.
        std::string root = root_.string();
        const char* argv[] = {"python3", "-c", PY_SERVER, root.c_str(), nullptr};
        int rc = posix_spawnp(&server_, "python3", &fa, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(fds[1]);
        ASSERT_EQ(rc, 0);
        // Blocks until the server listens.
        std::string line;
        // Read byte by byte up to the newline. This process has already closed its own write end,
        // so if the child exits early the read returns 0 and the loop ends instead of hanging.
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(fds[0]);
        // An empty or non-numeric line gives 0, which the next assertion reports.
        port_ = std::atoi(line.c_str());
        ASSERT_GT(port_, 0) << line;
    }
    static void TearDownTestSuite() {
        // A pid of 0 would make kill signal this test's whole process group. Waiting after the
        // signal reaps the child, so the folder is removed only once nothing serves from it.
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            ::waitpid(server_, nullptr, 0);
        }
        fs::remove_all(root_);
    }
    void SetUp() override {
        AccountTest::SetUp();
        // Set for each test, since the port is known only at run time and a test may point the
        // setting elsewhere.
        env.set("DOUDING_SITE", "http://127.0.0.1:" + std::to_string(port_));
    }
    // The server opens the file anew for each request, so a new body counts from the next check
    // without a restart.
    void publish(const std::string& body) { test::spit(root_ / "bqz" / "new_data.txt", body); }
    test::Run check() {
        return test::play("", [](dd::Handle h) { dd::get_new(h); });
    }

    static inline fs::path root_;
    static inline pid_t server_ = 0;
    static inline int port_ = 0;
};

// The first line must equal "v1.2" byte for byte once its line ending is gone. "v1.2\r\n" matches,
// but "v1.2\r" has no newline, keeps its carriage return and counts as news.
TEST_F(UpdateCheck, FirstLineDecides) {
    struct Case {
        const char* body;
        int news;
    } cases[] = {
        {"v1.2", 0},        {"v1.2\n", 0},       {"v1.2\r\n", 0}, {"v1.2\nv9.9\n", 0},
        {"v1.2.1", 1},      {"V1.2", 1},         {"v1.2 ", 1},    {"", 1},
        {"\nv1.2", 1},      {"v1.2\r", 1},       {" v1.2", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.body)));
        // The check never lowers this flag, so a 1 left by the previous case would hide a wrong
        // result in the next.
        dd::news = 0;
        publish(c.body);
        auto r = check();
        EXPECT_EQ(dd::news, c.news);
        // The answer is stored whole, with its line endings and the lines after the first.
        EXPECT_EQ(test::slurp(dir() / "data.txt"), c.body);
        EXPECT_EQ(r.transcript.rfind("\n[[c 10]]资源加载中,请稍候...\n", 0), 0u) << r.transcript;
    }
}

// An answer over 1 MiB is no version file, whatever its first line says.
TEST_F(UpdateCheck, OversizedAnswerCountsAsNews) {
    dd::news = 0;
    // The body is 5 + 1048576 bytes, just over the limit, and its first line alone would mean no
    // news.
    publish("v1.2\n" + std::string(1 << 20, 'x'));
    check();
    EXPECT_EQ(dd::news, 1);
}

// A console that notes what had been written, and what data.txt held, when
// the game forced its output out.
class FlushWatch : public plat::ForwardConsole {
public:
    using ForwardConsole::ForwardConsole;
    void write(std::string_view gbk) override {
        written += gbk;
        inner_.write(gbk);
    }
    void flush() override {
        // Only the first flush is recorded, so a later one, made when the answer may already be
        // stored, can't replace the snapshot. The relative path relies on the test's folder being
        // the working directory.
        if (!flushed) at_flush = {written, test::slurp("data.txt")};
        flushed = true;
        inner_.flush();
    }
    std::string written;
    bool flushed = false;
    std::pair<std::string, std::string> at_flush;
};

TEST_F(UpdateCheck, LoadingLineIsOnScreenBeforeTheFetch) {
    publish("v1.2");
    test::spit(dir() / "data.txt", "stale");
    // The watcher lives only inside the lambda, so its findings are copied out to be checked after
    // the run.
    bool flushed = false;
    std::pair<std::string, std::string> seen;
    test::play("", [&](dd::Handle h) {
        FlushWatch w(*h);
        test::UseConsole use(w);
        dd::get_new(h);
        flushed = w.flushed;
        seen = w.at_flush;
    });
    ASSERT_TRUE(flushed);
    EXPECT_NE(test::utf8(seen.first).find("资源加载中,请稍候..."), std::string::npos);
    EXPECT_EQ(seen.second, "stale");  // the fetch had not started
    EXPECT_EQ(test::slurp(dir() / "data.txt"), "v1.2");
}

TEST_F(UpdateCheck, NewsNeverGoesBack) {
    publish("v1.3");
    check();
    EXPECT_EQ(dd::news, 1);
    publish("v1.2");
    check();
    EXPECT_EQ(dd::news, 1);
}

TEST_F(UpdateCheck, UnreachableSiteLeavesAnEmptyFile) {
    // A port nobody listens on: bound, then closed.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks the system for any free one, and getsockname then tells which it chose.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    env.set("DOUDING_SITE", "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)));
    test::spit(dir() / "data.txt", "v1.2\n");  // an old answer is not kept
    check();
    EXPECT_EQ(dd::news, 1);
    EXPECT_TRUE(fs::exists(dir() / "data.txt"));
    EXPECT_EQ(test::slurp(dir() / "data.txt"), "");
}

TEST_F(UpdateCheck, MissingFileOnTheSiteCountsAsNews) {
    // Removing a file that isn't there is no error, so this also works when no earlier test has
    // published one.
    fs::remove(root_ / "bqz" / "new_data.txt");
    check();
    EXPECT_EQ(dd::news, 1);
}

TEST_F(UpdateCheck, LoginRunsTheCheckOnlyWithConsent) {
    make_account("tester", "secret", "Q0000");
    publish("v2.0");
    auto r = test::play("type tester\ntype secret\ntype 1\nkey none\n", [](dd::Handle h) { dd::login_192(h); });
    EXPECT_EQ(dd::news, 1);
    // The check comes before the key that starts the game.
    auto at = r.transcript.find("资源加载中,请稍候...");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(r.transcript.find("[[pause none]]", at), std::string::npos);

    // The site still offers v2.0, so an unwanted check would show up three ways: the loading line,
    // a new data.txt and the flag at 1.
    dd::news = 0;
    fs::remove(dir() / "data.txt");
    for (const char* answer : {"0", "2", "x"}) {
        dd::reset_input();
        r = test::play(std::string("type tester\ntype secret\ntype ") + answer + "\nkey none\n",
                       [](dd::Handle h) { dd::login_192(h); });
        EXPECT_EQ(r.transcript.find("资源加载中,请稍候..."), std::string::npos);
        EXPECT_FALSE(fs::exists(dir() / "data.txt"));
        EXPECT_EQ(dd::news, 0);
    }
}

TEST(Site, SettingIsABaseAddressOrTheDefault) {
    test::EnvGuard env;
    env.set("DOUDING_SITE", std::nullopt);
    // Read while the variable is unset, so the cases below compare with the default without
    // spelling it out.
    std::string fallback = dd::site_base();
    EXPECT_EQ(fallback.rfind("https://", 0), 0u);
    // One trailing slash is dropped. A port must lie in 1 to 65535 without a leading zero. A path,
    // query or user name makes the whole value invalid; it isn't trimmed to its good part.
    struct Case {
        const char* value;
        const char* want;  // nullptr: the default
    } cases[] = {
        {"https://example.org", "https://example.org"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"https://a-b.example.org:443/", "https://a-b.example.org:443"},
        {"http://[::1]:8000", "http://[::1]:8000"},
        {"http://127.0.0.1:65535", "http://127.0.0.1:65535"},
        {"http://127.0.0.1:1", "http://127.0.0.1:1"},
        {"", nullptr},
        {"example.org", nullptr},
        {"ftp://example.org", nullptr},
        {"file:///etc/passwd", nullptr},
        {"https://example.org/path", nullptr},
        {"https://example.org?q=1", nullptr},
        {"https://user@example.org", nullptr},
        {"https://example.org:0", nullptr},
        {"https://example.org:65536", nullptr},
        {"https://example.org:", nullptr},
        {"https://example.org:0443", nullptr},
        {"https://exa mple.org", nullptr},
        {"https://example.org; rm -rf ~", nullptr},
        {"https://-bad.org", nullptr},
        {"https://bad-.org", nullptr},
        {"https://example.org-", nullptr},
        {"http://[::g1]:8000", nullptr},
        {"https://a..b", nullptr},
        {"https://{a,b}.org", nullptr},
        {"https://", nullptr},
        {"-K/etc/passwd", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        env.set("DOUDING_SITE", c.value);
        EXPECT_EQ(dd::site_base(), c.want ? std::string(c.want) : fallback);
    }
}

TEST_F(UpdateCheck, KeyGOpensTheDownloadPageOfTheSite) {
    for (int consent : {0, 1}) {
        SCOPED_TRACE(consent);
        dd::ly = consent;
        // Cleared for each pass, so that the file's presence afterwards can only come from this
        // pass.
        fs::remove(dir() / "data.txt");
        publish("v1.2");
        auto r = test::play("key G\n", [](dd::Handle h) { dd::main_menu_pass(h); });
        EXPECT_EQ(test::count(r.transcript, "[[open http://127.0.0.1:" + std::to_string(port_) + "/bqz/down.html]]"), 1)
            << r.transcript;
        // Only a consenting player's pass checks for news.
        EXPECT_EQ(fs::exists(dir() / "data.txt"), consent == 1);
    }
}

// Only a newline ends the line, and a single carriage return before it goes too: "a\r\r\n" gives
// "a\r".
TEST(Site, FirstLine) {
    struct Case {
        const char* bytes;
        const char* line;
    } cases[] = {{"", ""}, {"v1.2", "v1.2"}, {"v1.2\n", "v1.2"}, {"v1.2\r\nx", "v1.2"},
                 {"v1.2\r", "v1.2\r"}, {"a\r\r\n", "a\r"}, {"\n", ""}};
    for (const auto& c : cases) EXPECT_EQ(dd::first_line(c.bytes), c.line) << c.bytes;
}

}  // namespace
