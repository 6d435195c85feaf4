// Any bytes as terminal input, cut at any point and with any arrival times:
// the key parser never crashes and never invents held keys it cannot name.
// The first byte picks the character set, the second the protocol and echo;
// then each chunk is a length/time byte and up to 16 bytes of input. The
// unit tests run this too, on garbage and on the recorded sessions.
// Plain ASCII only: fuzz builds compile this without the GBK execution charset.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/platform/term/decoder.h"
#include "shell/platform/term/keyboard.h"
#include "shell/platform/term/line_edit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace plat::keys;
    if (size < 2) return 0;
    Charset cs = (data[0] & 1) ? Charset::Gbk : Charset::Utf8;
    KeyParser p(100, cs);
    p.keyboard().set_protocol(data[1] & 1);
    Decoder d(cs);
    LineEdit line((data[1] & 2) != 0, cs);
    std::vector<Event> evs;
    std::string echo;
    std::int64_t t = 0;
    for (std::size_t i = 2; i < size;) {
        std::size_t n = data[i] % 16 + 1;
        t += data[i] >> 3;
        ++i;
        std::string_view chunk(reinterpret_cast<const char*>(data + i), std::min(n, size - i));
        i += chunk.size();
        p.add(chunk, t);
        p.timeout(t);
        for (int vk : {17, int('0'), int('9'), int('A'), int('Z')}) (void)p.held(vk, t);
        while (p.keyboard().queued() > 8) p.keyboard().take();
        (void)p.keyboard().take_interrupt();
        evs.clear();
        d.add(chunk, t, evs);
        d.timeout(t, evs);
        for (const Event& e : evs)
            if (line.apply(e, echo) != LineEdit::More) line = LineEdit((data[1] & 2) != 0, cs);
        echo.clear();
    }
    return 0;
}
