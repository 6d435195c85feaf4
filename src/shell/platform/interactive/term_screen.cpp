#include "shell/platform/interactive/term_screen.h"

#include <string>

#include "shell/platform/gbk.h"
#include "shell/platform/term/protocol.h"

namespace plat::tty {

void TermScreen::clear(int cols) {
    out_.cleared();
    frame_.clear(cols);
}

void TermScreen::flush() {
    std::string bytes = frame_.take();
    if (!bytes.empty()) out_.send(bytes, frame_.fresh_line());
}

void TermScreen::begin_line() {
    flush();
    frame_.ensure_attr();
    flush();
}

void TermScreen::echo(std::string_view typed) {
    frame_.sent(typed);
    frame_.set_echoed(typed.back() != '\n');
    out_.send(typed, frame_.fresh_line());
}

void TermScreen::end_line() {
    frame_.set_col(0);
    out_.send({}, frame_.fresh_line());
}

void TermScreen::too_small(std::string_view gbk) {
    std::string msg(gbk);
    out_.send(std::string(term::ATTRS_RESET) + term::HOME + term::ERASE_BELOW + (cs_ == keys::Charset::Gbk ? msg : gbk_to_utf8(msg)), frame_.fresh_line());
}

void TermScreen::fits(int cols, bool after_too_small) {
    frame_.set_width(cols);
    // Draw again what was showing: the frame from its clear, in the colour
    // it started in. Output still being built follows on from there.
    if (after_too_small) out_.send(frame_.redraw(), frame_.fresh_line());
}

void TermScreen::show_box(const std::vector<box::Row>& rows) {
    flush();
    saved_ = frame_.save();
    frame_.raw(term::CURSOR_SAVE);  // keep the cursor (and its colours) where the screen left it
    frame_.cursor(false);
    for (const box::Row& row : rows) {
        frame_.raw("\x1b[" + std::to_string(row.row) + ";" + std::to_string(row.col) + "H");
        for (const box::Span& span : row.spans) {
            frame_.set_attr(span.attr);
            frame_.write(span.gbk);
        }
    }
    flush();
}

void TermScreen::hide_box() {
    frame_.raw(term::CURSOR_RESTORE);
    frame_.restore(saved_);
    flush();
}

}  // namespace plat::tty
