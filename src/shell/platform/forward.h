// A console that passes every call to another one: the base for consoles
// that watch or change a few calls (benchmarks, tests) and leave the rest.
#pragma once

#include "shell/platform/console.h"

namespace plat {

// Hands each overridden call, arguments unchanged, to the console given at construction and
// returns what that one returns; sizes and lines filled in by reference come straight from it, and
// what it throws passes through. A subclass overrides the calls it cares about and calls inner_ to
// keep the usual effect. Calls the wrapped console makes on itself do not come back through the
// subclass: if its read_line() flushes, an overridden flush() here does not see that.
class ForwardConsole : public Console {
public:
    explicit ForwardConsole(Console& inner) : inner_(inner) {}

    void write(std::string_view gbk) override { inner_.write(gbk); }
    void set_attr(int attr) override { inner_.set_attr(attr); }
    void clear() override { inner_.clear(); }
    void cursor(bool visible) override { inner_.cursor(visible); }
    void wait_key() override { inner_.wait_key(); }
    bool held(int vk) override { return inner_.held(vk); }
    bool read_line(std::string& line, bool echo) override { return inner_.read_line(line, echo); }
    void sleep_ms(long ms) override { inner_.sleep_ms(ms); }
    void sleep_until(std::int64_t deadline_ms) override { inner_.sleep_until(deadline_ms); }
    std::int64_t steady_ms() override { return inner_.steady_ms(); }
    std::int64_t wall_time() override { return inner_.wall_time(); }
    void message_box(std::string_view caption, std::string_view text) override { inner_.message_box(caption, text); }
    void open_url(const std::string& address) override { inner_.open_url(address); }
    void flush() override { inner_.flush(); }
    bool interrupted() override { return inner_.interrupted(); }
    std::string last_keystroke() override { return inner_.last_keystroke(); }
    bool window_size(int& cols, int& rows) override { return inner_.window_size(cols, rows); }
    bool was_too_small(int& cols, int& rows) override { return inner_.was_too_small(cols, rows); }
    int take_char() override { return inner_.take_char(); }

protected:
    // Not owned: the wrapped console must outlive this object.
    Console& inner_;
};

}  // namespace plat
