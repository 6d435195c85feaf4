// The douding command itself: options, script mode and its refusals.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <algorithm>
#include <fstream>

#include "support/harness.h"

namespace {

struct Result {
    int status;
    std::string out;
    std::string err;
};

// Runs the game binary with `args` in the test's folder; stdin from /dev/null.
Result run(const std::string& args) {
    std::string cmd = std::string("'") + DOUDING_BINARY + "' " + args + " </dev/null >out.txt 2>err.txt";
    int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::slurp("out.txt"), test::slurp("err.txt")};
}

class Cli : public test::GameTest {};

TEST_F(Cli, VersionAndHelp) {
    auto v = run("--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "douding v1.2\n");
    auto h = run("--help");
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.out.find("--script FILE"), std::string::npos);
    auto bad = run("--frobnicate");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown option '--frobnicate'"), std::string::npos);
}

TEST_F(Cli, ScriptRunsAreRepeatable) {
    // Only comments: the game shows its first screen and the script is used up.
    test::spit("s.txt", "# nothing to press\n\n");
    auto a = run("--script s.txt");
    auto b = run("--script s.txt");
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("[[end of script]]\n[[exit 0]]\n"), std::string::npos) << a.out;
    auto last = a.out.rfind('\n', a.out.size() - 2);
    EXPECT_EQ(a.out.substr(last + 1), "[[exit 0]]\n");
}

TEST_F(Cli, BadScriptsAreRefusedWithTheirLine) {
    test::spit("bad.txt", "key 0\n\nkey F13\n");
    auto r = run("--script bad.txt");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("bad.txt:3: unknown key 'F13'"), std::string::npos) << r.err;

    auto missing = run("--script nowhere.txt");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read script nowhere.txt"), std::string::npos);

    // A folder used to play as an empty script; a pipe or a file over 1 MiB
    // is refused the same way.
    std::filesystem::create_directory("folder");
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    test::spit("huge.txt", std::string((1 << 20) + 1, '#'));
    for (const char* path : {"folder", "pipe", "huge.txt"}) {
        SCOPED_TRACE(path);
        auto r = run(std::string("--script ") + path);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(std::string("cannot read script ") + path + ": "), std::string::npos) << r.err;
    }
}

TEST_F(Cli, WithoutATerminalItSaysSoInOneLine) {
    auto r = run("");
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("terminal"), std::string::npos);
}

}  // namespace
