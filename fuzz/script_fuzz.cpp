// Any bytes as a script: the parser either refuses it with a line number
// inside the text or returns items that the console can replay.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "shell/platform/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<plat::ScriptItem> items;
    plat::ScriptError err;
    if (!plat::parse_script(text, items, err)) {
        if (err.line < 1) std::abort();
        return 0;
    }
    std::ostringstream os;
    plat::ScriptConsole con(std::move(items), os);
    try {
        for (int i = 0; i < 64; ++i) {
            if (i % 3 == 0) {
                std::string line;
                if (!con.read_line(line, i % 2 == 0)) break;
            } else {
                con.wait_key();
                con.held('W');
                con.sleep_ms(50);
            }
        }
    } catch (const plat::Stop&) {
    } catch (const plat::InputEnded&) {
    }
    con.finish(0);
    return 0;
}
