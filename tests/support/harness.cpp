/*
 * Plays a game screen against a scripted console and hands back what it wrote. A run parses the
 * script, makes its console the game's global one, turns the exceptions that end a screen into an
 * exit status, and clears the global again. The fixture brackets each test with a state reset and
 * a private working folder.
 */
#include "support/harness.h"
#include "support/os.h"

#include <fstream>
#include <sstream>


#include "shell/platform/gbk.h"
#include "shell/platform/script.h"
#include "shell/toolkit.h"

namespace test {

std::string gbk(std::string_view s) { return plat::utf8_to_gb18030(s); }
std::string utf8(std::string_view s) { return plat::gbk_to_utf8(s); }

Run play(std::string_view script, const std::function<void(dd::Handle)>& screen) {
    std::vector<plat::ScriptItem> items;
    plat::ScriptError err;
    if (!plat::parse_script(script, items, err)) {
        // This failure does not stop the test: the caller goes on with an empty transcript and
        // status 0.
        ADD_FAILURE() << "bad test script, line " << err.line << ": " << err.why;
        return {};
    }
    std::ostringstream os;
    plat::ScriptConsole con(std::move(items), os);
    dd::set_console(&con);
    Run r;
    try {
        screen(dd::Handle{});
    } catch (const plat::Stop& s) {
        r.status = s.status;
    } catch (const plat::InputEnded&) {
        r.status = 0;
    }
    // Must come before the text is read, so that whatever finish writes is in the transcript.
    con.finish(r.status);
    dd::set_console(nullptr);
    r.transcript = os.str();
    return r;
}

void GameTest::SetUp() {
    dd::reset_state(0);
    dd::reset_input();
    old_ = std::filesystem::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Names of parameterised tests contain '/', which would nest folders.
    for (char& c : name)
        if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() / ("douding-test-" + std::to_string(test::os::process_id()) + "-" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
}

void GameTest::TearDown() {
    // Step out first: Windows will not delete a process's current folder.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
    dd::reset_state(0);
    dd::reset_input();
}

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void spit(const std::filesystem::path& p, std::string_view bytes) {
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream o(p, std::ios::binary | std::ios::trunc);
    o.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string last_screen(const std::string& t) {
    auto pos = t.rfind("[[cls]]");
    return pos == std::string::npos ? t : t.substr(pos + 7);
}

int count(const std::string& hay, const std::string& needle) {
    int n = 0;
    // Resumes after the whole match, so "aa" occurs once in "aaa"; the needle must not be empty.
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size())) ++n;
    return n;
}

}  // namespace test
