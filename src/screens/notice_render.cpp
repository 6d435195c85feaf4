#include "screens/notice_render.h"

namespace dd {

namespace {

void add_text(std::vector<NoticePiece>& out, std::string_view bytes) {
    if (bytes.empty()) return;
    if (!out.empty() && out.back().kind == NoticePiece::Kind::text)
        out.back().text.append(bytes);
    else
        out.push_back(NoticePiece::bytes(std::string(bytes)));
}

}  // namespace

std::vector<NoticePiece> render_notice(std::string_view text) {
    std::vector<NoticePiece> out;
    const std::string_view head = text.substr(0, kNoticeHeadBytes);
    const std::string_view body = text.substr(head.size());

    out.push_back(NoticePiece::colour(9));
    add_text(out, head);
    add_text(out, "\n");
    out.push_back(NoticePiece::colour(7));

    // Markup works on single bytes, so the second byte of a double-byte
    // character is taken as markup too; the notice files avoid such characters.
    std::size_t run = 0;  // start of the bytes not yet added
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char b = body[i];
        if (b != ' ' && b != 'L' && b != 'D' && b != 'E') continue;
        add_text(out, body.substr(run, i - run));
        run = i + 1;
        switch (b) {
            case ' ': add_text(out, "\n"); break;
            case 'L': out.push_back(NoticePiece::title()); break;
            case 'D': add_text(out, std::string(54, ' ')); break;
            case 'E': add_text(out, std::string(49, ' ')); break;
        }
    }
    add_text(out, body.substr(run));
    return out;
}

}  // namespace dd
