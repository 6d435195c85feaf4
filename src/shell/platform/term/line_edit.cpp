// Plain ASCII only: fuzz builds compile this without the GBK execution charset.
#include "shell/platform/term/line_edit.h"

#include "shell/platform/term/width.h"

namespace plat::keys {

void LineEdit::erase_last(std::string& echo_out) {
    if (chars_.empty()) return;
    auto [bytes, cols] = chars_.back();
    chars_.pop_back();
    text_.resize(text_.size() - bytes);
    if (!echo_) return;
    echo_out.append(cols, '\b');
    echo_out.append(cols, ' ');
    echo_out.append(cols, '\b');
}

LineEdit::Result LineEdit::apply(const Event& e, std::string& echo_out) {
    if (e.type != Event::Key || e.action == Event::Release) return More;
    bool ctrl = (e.mods & CTRL) != 0;
    if (ctrl && e.code == 'c') return Interrupt;
    if (e.code == ENTER) {
        echo_out += '\n';  // also without echo: what follows starts on a new line
        return Done;
    }
    if (ctrl && e.code == 'd') return text_.empty() ? Eof : More;
    if (ctrl && e.code == 'u') {
        while (!chars_.empty()) erase_last(echo_out);
        return More;
    }
    if (e.code == BACKSPACE) {
        erase_last(echo_out);
        return More;
    }
    if (ctrl || (e.mods & ALT)) return More;
    std::string s = e.text;
    if (e.code == TAB) s.assign(1, ' ');
    if (s.empty() && e.code >= 32 && e.code < 127) {
        char c = static_cast<char>(e.code);
        if ((e.mods & SHIFT) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        s.assign(1, c);
    }
    if (s.empty() || text_.size() + s.size() > MAX_BYTES) return More;
    // A control character is not text: echoed, a pasted C1 would be a
    // command to the terminal.
    std::uint32_t first = cs_ == Charset::Utf8 ? decode_utf8(s) : static_cast<unsigned char>(s[0]);
    if (first < 0x20 || first == 0x7f || (cs_ == Charset::Utf8 && first >= 0x80 && first < 0xa0)) return More;
    int cols = s.size() == 1 ? 1 : cs_ == Charset::Gbk ? 2 : columns(decode_utf8(s));
    text_ += s;
    chars_.emplace_back(static_cast<std::uint8_t>(s.size()), static_cast<std::uint8_t>(cols));
    if (echo_) echo_out += s;
    return More;
}

}  // namespace plat::keys
