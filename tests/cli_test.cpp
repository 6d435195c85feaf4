// The douding command itself: options, script mode and its refusals.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "shell/record/format.h"
#include "version.h"
#include "support/harness.h"

namespace {

struct Result {
    int status;
    std::string out;
    std::string err;
};

// Runs the game binary with `args` in the test's folder, whatever game folder
// the person running the tests has set; stdin from /dev/null.
Result run(const std::string& args) {
    // Each run ends at once (no terminal, no input): one still running after
    // 30 s is stuck, and said so well within the test's own limit.
    std::string cmd = std::string("unset DOUDING_HOME; timeout -k 5 30 '") + DOUDING_BINARY + "' " + args +
                      " </dev/null >out.txt 2>err.txt";
    int raw = std::system(cmd.c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (status == 124 || status == 137) ADD_FAILURE() << "douding " << args << " never ended: still running after 30 s";
    return {status, test::slurp("out.txt"), test::slurp("err.txt")};
}

class Cli : public test::GameTest {};

TEST_F(Cli, VersionAndHelp) {
    auto v = run("--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, std::string("douding ") + DOUDING_RELEASE + "\n");
    // 1.2.N for the game's v1.2, and off a release tag what git says.
    EXPECT_TRUE(std::regex_match(std::string(DOUDING_RELEASE), std::regex(R"(1\.2\.[0-9]+(-[0-9]+)?(-g[0-9a-f]+)?(-dirty)?)")))
        << DOUDING_RELEASE;
    auto h = run("--help");
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.out.substr(0, h.out.find('\n') + 1), std::string("新·豆丁闯关记 ") + DOUDING_RELEASE + "\n");
    EXPECT_NE(h.out.find("--script FILE"), std::string::npos);
    // This system's own settings and its manual page.
    for (const char* part : {"XDG_DATA_HOME", "XDG_DESKTOP_DIR", "~/.local/share/douding", "See douding(6)."})
        EXPECT_NE(h.out.find(part), std::string::npos) << part << "\n" << h.out;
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

TEST_F(Cli, HomeOptionMovesScriptModeAndHelpNamesTheFolders) {
    // A script run stays in the current folder unless it is given one; the
    // script's own path still means the folder it was named in.
    test::spit("login.txt", "type 1\ntype tester\ntype secret\ntype 0\n");
    for (const char* rel : {"saves/user/tester/password/password.bqz", "saves/user/tester/userdata/info.bqz"}) {
        std::filesystem::create_directories(std::filesystem::path(rel).parent_path());
        test::spit(rel, std::string(rel).find("password.bqz") != std::string::npos ? "secret" : "Q0000");
    }
    const std::string ok = "玩家数据读取成功";
    auto here = run("--script login.txt");
    EXPECT_EQ(here.out.find(ok), std::string::npos) << here.out;
    auto there = run("--home saves --script login.txt");
    EXPECT_NE(there.out.find(ok), std::string::npos) << there.out;
    auto env = run("--script login.txt 2>/dev/null; DOUDING_HOME=saves '" + std::string(DOUDING_BINARY) +
                   "' --script login.txt");
    EXPECT_NE(env.out.find(ok), std::string::npos) << env.out;
    run("--home new/place --script login.txt");
    EXPECT_TRUE(std::filesystem::is_directory("new/place"));

    auto help = run("--home /somewhere/else --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("game folder:     /somewhere/else\n"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("shipped notices: " + std::filesystem::canonical(std::string(DOUDING_SOURCE_DIR) + "/strings").string()),
              std::string::npos) << help.out;

    test::spit("plain-file", "x");
    auto blocked = run("--home plain-file/douding --script login.txt");
    EXPECT_EQ(blocked.status, 73);
    EXPECT_NE(blocked.err.find("cannot use the game folder plain-file/douding"), std::string::npos) << blocked.err;

    for (const char* bad : {"--home", "--home ''", "--script"}) {
        auto r = run(bad);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find("needs"), std::string::npos) << bad << ": " << r.err;
    }
}

TEST_F(Cli, WithoutATerminalItSaysSoInOneLine) {
    auto r = run("");
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("terminal"), std::string::npos);
}

// Recordings from the command line: made on request in script mode,
// replayed to the same transcript, checked, refused in one line when bad,
// and replayed with a warning when another game made them.
TEST_F(Cli, RecordingsReplayCheckAndRefuse) {
    test::spit("s.txt", "type 9\n");
    auto plain = run("--script s.txt");
    EXPECT_TRUE(std::filesystem::is_empty(".") == false);
    EXPECT_FALSE(std::filesystem::exists("recordings")) << "script mode records only when asked";
    auto made = run("--script s.txt --record r.ddrec");
    EXPECT_EQ(made.out, plain.out);
    auto again = run("--replay r.ddrec --transcript");
    EXPECT_EQ(again.status, made.status);
    EXPECT_EQ(again.out, made.out);
    auto check = run("--replay r.ddrec --check");
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out, "r.ddrec: identical\n");
    EXPECT_EQ(check.err, "");

    // Recorded elsewhere: another build of the same game only names itself;
    // another game's texts and rules may change the screens, which is said.
    std::string bytes = test::slurp("r.ddrec");
    {
        rec::Recording made_here;
        std::string why;
        ASSERT_TRUE(rec::decode(bytes, made_here, why)) << why;
        EXPECT_EQ(made_here.header.program, DOUDING_RELEASE);
    }
    struct Other {
        const char* program;
        const char* game;
        bool warns;
    } others[] = {
        {"1.2.0-7-g0123456789", nullptr, false},
        {"0.9", "0123456789abcdef", true},
    };
    for (const Other& o : others) {
        rec::Recording r;
        std::string why;
        ASSERT_TRUE(rec::decode(bytes, r, why)) << why;
        r.header.program = o.program;
        if (o.game) r.header.game = o.game;
        std::string old;
        rec::Encoder enc([&](std::string_view b) { old.append(b); });
        enc.header(r.header);
        for (const rec::Event& e : r.events()) rec::put(enc, e);
        enc.flush();
        test::spit("old.ddrec", old);
        auto got = run("--replay old.ddrec --check");
        EXPECT_EQ(got.status, 0) << o.program;
        EXPECT_EQ(got.out, "old.ddrec: identical\n") << o.program;
        if (o.warns) {
            EXPECT_NE(got.err.find(std::string("recorded by douding ") + o.program + " (game " + o.game + "), this is " +
                                   DOUDING_RELEASE),
                      std::string::npos)
                << got.err;
            EXPECT_NE(got.err.find("screens may differ"), std::string::npos);
        } else {
            EXPECT_EQ(got.err, "") << o.program;
        }
    }

    // One screen's checksum off, as if a text had changed: said, and told
    // to a script by the exit status.
    rec::Recording r;
    {
        std::string why;
        ASSERT_TRUE(rec::decode(bytes, r, why)) << why;
    }
    std::vector<rec::Event> events = r.events();
    for (rec::Event& e : events) {
        if (e.tag != rec::Tag::Check) continue;
        e.a ^= 1;
        break;
    }
    std::string changed;
    rec::Encoder enc2([&](std::string_view b) { changed.append(b); });
    enc2.header(r.header);
    for (const rec::Event& e : events) rec::put(enc2, e);
    enc2.flush();
    test::spit("changed.ddrec", changed);
    auto differs = run("--replay changed.ddrec --check");
    EXPECT_EQ(differs.status, 1) << differs.out << differs.err;
    EXPECT_EQ(differs.out.rfind("changed.ddrec: ", 0), 0u) << differs.out;
    EXPECT_EQ(differs.out.find("identical"), std::string::npos) << differs.out;

    // A cut recording (a session still going) is no fault: status 0 and a
    // short note; a damaged file is status 2.
    struct Bad {
        const char* name;
        std::string bytes;
        const char* says;
        int status;
    } bad[] = {
        {"text", "type 9\n", "douding: bad.ddrec: not a recording of this game\n", 2},
        {"cut", bytes.substr(0, bytes.size() - 3), nullptr, 0},
        {"empty", "", "douding: bad.ddrec: not a recording: it is cut short before its header\n", 2},
    };
    for (const Bad& b : bad) {
        test::spit("bad.ddrec", b.bytes);
        auto got = run("--replay bad.ddrec --transcript");
        EXPECT_EQ(got.status, b.status) << b.name;
        EXPECT_EQ(std::count(got.err.begin(), got.err.end(), '\n'), 1) << b.name << ": " << got.err;
        if (b.says) {
            EXPECT_EQ(got.err, b.says) << b.name;
            EXPECT_EQ(got.out, "") << b.name;
        } else {
            EXPECT_NE(got.err.find("录像到此为止"), std::string::npos) << got.err;
            EXPECT_EQ(got.err.find("bad.ddrec"), std::string::npos) << got.err;
        }
    }
    auto missing = run("--replay nowhere.ddrec");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read the recording"), std::string::npos) << missing.err;
    for (const char* wrong : {"--check", "--transcript", "--replay r.ddrec --script s.txt", "--record"}) {
        auto w = run(wrong);
        EXPECT_EQ(w.status, 2) << wrong;
    }
    EXPECT_EQ(std::filesystem::exists("recordings"), false);
}

}  // namespace
