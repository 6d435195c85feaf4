// The console a replay shows the game on. A replay asks it only to show
// (text, attributes, clears, the cursor, flushes): the game's keys, lines,
// clocks, boxes and addresses are answered from the recording, so those
// calls answer nothing here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/platform/console.h"

namespace rec {

class ShownConsole : public plat::Console {
public:
    void wait_key() override {}
    bool held(int) override { return false; }
    bool read_line(std::string&, bool) override { return false; }
    void sleep_ms(long) override {}
    void sleep_until(std::int64_t) override {}
    std::int64_t steady_ms() override { return 0; }
    std::int64_t wall_time() override { return 0; }
    void message_box(std::string_view, std::string_view) override {}
    void open_url(const std::string&) override {}
};

}  // namespace rec
