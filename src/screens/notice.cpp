// The notices: two pages of news read from files beside the program, so
// they can change without a new build.
#include <sstream>
#include <string>

#include "screens/notice_render.h"
#include "screens/screens.h"
#include "shell/files.h"
#include "shell/layout.h"
#include "shell/toolkit.h"

namespace dd {

std::string notice_in(int page) {
    // A notice that cannot be read (missing, not a regular file, too large)
    // shows as an empty page.
    std::istringstream in(read_file(layout::path(layout::Kind::notice_page, page == 1 ? "notice1" : "notice2")).value_or(""));
    std::string text;
    std::string line;
    while (std::getline(in, line)) {
        // Read as text: a file saved with CR LF line ends reads as on Windows.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        text += line;
        text += '\n';
    }
    return text;
}

void notice(Handle h) {
    // Both pages are read once: a file changed meanwhile shows at the next opening.
    const std::string text[2] = {notice_in(1), notice_in(2)};
    int page = 1;
    for (;;) {
        cls(h);
        for (const NoticePiece& p : render_notice(text[page - 1])) {
            switch (p.kind) {
                case NoticePiece::Kind::attr: color(h, p.attr); break;
                case NoticePiece::Kind::text: out_text(h, p.text); break;
                case NoticePiece::Kind::logo: logo(h); break;
            }
        }
        endl(h);
        out_text(h, "<- A 上一页 | 下一页 D ->\n按任意键返回首页");
        endl(h);
        pause(h);
        if (held(h, 'A'))
            page = page == 1 ? 2 : page - 1;
        else if (held(h, 'D'))
            page = page == 2 ? 1 : page + 1;
        else
            return;
    }
}

}  // namespace dd
