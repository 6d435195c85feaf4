/*
 * Turns game text that arrives in pieces into control-free UTF-8 runs and line breaks for a sink.
 * Each write goes through the decoder, which keeps a half character for the next call, then
 * through emit, which also moves the column. settle and drop both empty the decoder, but only
 * settle shows what was left in it.
 */
#include "shell/platform/interactive/text.h"

#include <cstdint>

#include "shell/platform/chars.h"
#include "shell/platform/term/width.h"

namespace plat::tty {

namespace {

constexpr const char* REPLACEMENT = "\xef\xbf\xbd";
constexpr int TAB_STOP = 8;

}  // namespace

void TextFilter::emit(std::string_view utf8, TextSink& out) {
    std::string run;  // the current stretch of clean text
    for (std::size_t i = 0; i < utf8.size();) {
        if (utf8[i] == '\n') {
            if (!run.empty()) out.text(run);
            run.clear();
            out.line_break(col_);
            col_ = 0;
            ++i;
            continue;
        }
        std::size_t start = i;
        std::uint32_t cp = next_code_point(utf8, i);
        if (cp == '\t') {
            // Column 5 gives 3 spaces; column 8, already on a stop, gives a full 8.
            int n = TAB_STOP - col_ % TAB_STOP;
            run.append(static_cast<std::size_t>(n), ' ');
            col_ += n;
        } else if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0)) {
            run += REPLACEMENT;
            col_ += 1;
        } else {
            col_ += keys::columns(cp);
            run.append(utf8.substr(start, i - start));
        }
    }
    if (!run.empty()) out.text(run);
}

void TextFilter::write(std::string_view gbk, TextSink& out) {
    std::string utf8;
    dec_.feed(gbk, utf8);
    emit(utf8, out);
}

void TextFilter::settle(TextSink& out) {
    if (!dec_.pending()) return;
    std::string utf8;
    dec_.finish(utf8);
    emit(utf8, out);
}

void TextFilter::drop() {
    std::string dropped;
    dec_.finish(dropped);
}

}  // namespace plat::tty
