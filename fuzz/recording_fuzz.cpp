// Any bytes as a recording: the decoder refuses it in one line, or every
// event it returns writes back to the same bytes' meaning, and a replay over
// it ends (out of step, cut short or at its end) without a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "shell/record/format.h"
#include "shell/record/replay.h"

namespace {

// A game that asks for a bit of everything, for as long as it is answered.
void game(plat::Console& c, dd::SeamTap& tap) {
    for (int i = 0; i < 200; ++i) {
        c.write("x");
        switch (i % 9) {
        case 0: c.wait_key(); break;
        case 1: c.held('W'); c.held(plat::VK_CTRL); break;
        case 2: { std::string l; c.read_line(l, i % 2 == 0); break; }
        case 3: c.sleep_ms(30); break;
        case 4: c.sleep_until(c.steady_ms() + 50); break;
        case 5: c.wall_time(); c.interrupted(); break;
        case 6: c.message_box("a", "b"); break;
        case 7: { unsigned char b[16]; tap.random_bytes(b, sizeof b); break; }
        case 8: tap.password_verdict([] { return true; }); tap.setting([] { return std::string(); }); break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view raw(reinterpret_cast<const char*>(data), size);
    // Inputs starting with '!' are the events of one block behind a good
    // header, its checksum made to fit: the fuzzer then reaches the event
    // reader and the replay instead of failing checksums.
    std::string framed;
    if (!raw.empty() && raw[0] == '!') {
        std::string payload(raw.substr(1, rec::MAX_BLOCK));
        rec::Encoder h([&](std::string_view b) { framed.append(b); });
        h.header(rec::Header{});
        if (!payload.empty()) {
            std::size_t n = payload.size();
            do {
                framed.push_back(static_cast<char>((n & 0x7f) | (n > 0x7f ? 0x80 : 0)));
                n >>= 7;
            } while (n);
            framed += payload;
            std::uint32_t c = rec::crc32(payload);
            for (int i = 0; i < 4; ++i) framed.push_back(static_cast<char>((c >> (8 * i)) & 0xff));
        }
        raw = framed;
    }
    std::string_view bytes = raw;
    rec::Recording r;
    std::string why;
    if (!rec::decode(bytes, r, why)) {
        if (why.empty() || why.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    // Written again, the events read back the same.
    std::string again;
    rec::Encoder enc([&](std::string_view b) { again.append(b); });
    enc.header(r.header);
    std::vector<rec::Event> events = r.events();
    if (events.size() != r.count) std::abort();
    for (const rec::Event& e : events) rec::put(enc, e);
    enc.flush();
    rec::Recording back;
    if (!rec::decode(again, back, why) || back.count != r.count) std::abort();
    std::vector<rec::Event> back_events = back.events();
    for (std::size_t i = 0; i < events.size(); ++i)
        if (back_events[i].tag != events[i].tag || back_events[i].a != events[i].a || back_events[i].s != events[i].s)
            std::abort();

    std::ostringstream os;
    plat::ScriptConsole shown(rec::transcript_items(r), os);
    rec::Replay replay(r, shown, rec::ReplayOptions{});
    try {
        game(replay, replay);
        replay.finish(0);
    } catch (const rec::Diverged&) {
    } catch (const rec::CutShort&) {
    } catch (const plat::Stop&) {
    } catch (const plat::InputEnded&) {
    }
    return 0;
}
