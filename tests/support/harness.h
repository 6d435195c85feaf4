// In-process test harness: runs a screen on the script console and returns
// its transcript. Every test starts from the initial game state.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "shell/state.h"

namespace test {

// UTF-8 <-> the game's GBK.
std::string gbk(std::string_view utf8);
std::string utf8(std::string_view gbk);

struct Run {
    std::string transcript;  // UTF-8, with markers
    int status = 0;          // as main would return it
};

// Plays `screen` with the script text (the script-mode format). The run
// ends when the screen returns, stops, or the script runs out.
Run play(std::string_view script, const std::function<void(dd::Handle)>& screen);

// Puts `con` (a console wrapping the test's) in the game's place for as long
// as it lives: every screen then goes through it.
class UseConsole {
public:
    explicit UseConsole(plat::Console& con) : before_(&dd::console()) { dd::set_console(&con); }
    ~UseConsole() { dd::set_console(before_); }
    UseConsole(const UseConsole&) = delete;
    UseConsole& operator=(const UseConsole&) = delete;

private:
    plat::Console* before_;
};

// Resets all globals and the type-ahead before and after each test, and
// runs it in a fresh temporary working directory.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path dir() const { return dir_; }

private:
    std::filesystem::path old_;
    std::filesystem::path dir_;
};

// Reads a whole file as bytes ("" when missing).
std::string slurp(const std::filesystem::path& p);
void spit(const std::filesystem::path& p, std::string_view bytes);

// The text after the last "[[cls]]": what the screen shows at the end.
std::string last_screen(const std::string& transcript);

// How many times `needle` occurs in `hay`.
int count(const std::string& hay, const std::string& needle);

}  // namespace test
