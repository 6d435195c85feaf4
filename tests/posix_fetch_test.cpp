// The POSIX update fetch: a stalled server is abandoned as soon as the
// player asks, and nothing of the child is left behind.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "shell/platform/system/posix/fetch.h"
#include "shell/platform/process.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using plat::FetchResult;

// A socket that listens but never answers: the client connects and waits.
struct Silent {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    Silent() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 4) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            port = ntohs(a.sin_port);
    }
    ~Silent() { ::close(fd); }
};

class PosixFetch : public test::GameTest {};

TEST_F(PosixFetch, CancelEndsAStalledFetchAtOnce) {
    Silent server;
    ASSERT_GT(server.port, 0);
    test::spit(dir() / "data.txt", "old");
    int asked = 0;
    auto start = std::chrono::steady_clock::now();
    FetchResult r = plat::fetch_url("http://127.0.0.1:" + std::to_string(server.port) + "/bqz/new_data.txt",
                                    dir() / "data.txt", [&] { return ++asked >= 5; });
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r, FetchResult::Cancelled);
    EXPECT_EQ(asked, 5);
    EXPECT_LT(took, std::chrono::seconds(2));  // far below the client's own 5 s limit
    EXPECT_EQ(test::slurp(dir() / "data.txt"), "");
    // The child was reaped: no child of ours is left.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

TEST_F(PosixFetch, WhatIsNoWebAddressIsNeverFetched) {
    for (const char* url : {"file:///etc/passwd", "-o/tmp/x", "ftp://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        test::spit(dir() / "data.txt", "old");
        EXPECT_EQ(plat::fetch_url(url, dir() / "data.txt", nullptr), FetchResult::Failed);
        EXPECT_EQ(test::slurp(dir() / "data.txt"), "");
    }
}

TEST(PosixFetchArgs, BoundedInTimeNoGlobbingNoConfigAndTheUrlLast) {
    auto args = plat::fetch_args("http://h/x[1-2]");
    ASSERT_GE(args.size(), 3u);
    EXPECT_EQ(args.front(), "curl");
    EXPECT_EQ(args[1], "-q");  // must come first to skip .curlrc
    auto has = [&](const std::string& a) { return std::find(args.begin(), args.end(), a) != args.end(); };
    for (const char* a : {"-s", "--globoff", "--connect-timeout", "--max-time"}) EXPECT_TRUE(has(a)) << a;
    EXPECT_EQ(args.back(), "http://h/x[1-2]");
}

}  // namespace
