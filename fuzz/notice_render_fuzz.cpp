// libFuzzer target for the notice layout: any bytes at all must give a page
// whose pieces account for every byte of the text. Built by fuzz/run.sh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "screens/notice_render.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto pieces = dd::render_notice(text);

    // The head, whole and unchanged, in blue; then the default colour.
    const std::size_t head = text.size() < dd::kNoticeHeadBytes ? text.size() : dd::kNoticeHeadBytes;
    check(pieces.size() >= 3);
    check(pieces[0] == dd::NoticePiece::colour(9));
    check(pieces[1].kind == dd::NoticePiece::Kind::text && pieces[1].text == std::string(text.substr(0, head)) + "\n");
    check(pieces[2] == dd::NoticePiece::colour(7));

    // Expand the body by hand and compare with what the pieces write.
    std::string want;
    for (char b : text.substr(head)) {
        switch (b) {
            case ' ': want += '\n'; break;
            case 'L': want += '\x01'; break;  // marks the title line
            case 'D': want.append(54, ' '); break;
            case 'E': want.append(49, ' '); break;
            default: want += b;
        }
    }
    std::string got;
    for (std::size_t i = 3; i < pieces.size(); ++i) {
        const auto& p = pieces[i];
        check(p.kind != dd::NoticePiece::Kind::attr);
        if (p.kind == dd::NoticePiece::Kind::logo) {
            got += '\x01';
        } else {
            check(!p.text.empty());
            // Adjacent text is merged into one piece.
            check(i == 3 || pieces[i - 1].kind != dd::NoticePiece::Kind::text);
            got += p.text;
        }
    }
    check(got == want);
    return 0;
}
