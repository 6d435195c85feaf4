// A console for the benches that answers at once: the clock moves only by
// sleeps, a key wait takes 400 ms, W is held in a player's rhythm (300 ms of
// every 700 ms) and every line typed is "1".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/platform/console.h"

namespace bench {

class Instant : public plat::Console {
public:
    void write(std::string_view) override {}
    void set_attr(int) override {}
    void clear() override {}
    void cursor(bool) override {}
    void wait_key() override { now_ += 400; }
    bool held(int vk) override { return vk == 'W' && now_ % 700 < 300; }
    bool read_line(std::string& line, bool) override {
        line = "1";
        return true;
    }
    void sleep_ms(long ms) override { now_ += ms; }
    void sleep_until(std::int64_t d) override {
        if (d > now_) now_ = d;
    }
    std::int64_t steady_ms() override { return now_; }
    std::int64_t wall_time() override { return 1767225600 + now_ / 1000; }
    void message_box(std::string_view, std::string_view) override {}
    void open_url(const std::string&) override {}
    std::string last_keystroke() override { return "D"; }

private:
    std::int64_t now_ = 0;
};

}  // namespace bench
