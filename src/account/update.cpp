// The update check: fetch the version file, compare its first line.
#include "account/screens.h"
#include "account/site.h"
#include "shell/files.h"
#include "shell/layout.h"
#include "shell/seams.h"
#include "shell/toolkit.h"

namespace dd {

std::string first_line(std::string_view bytes) {
    auto nl = bytes.find('\n');
    if (nl == std::string_view::npos) return std::string(bytes);
    std::string_view line = bytes.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return std::string(line);
}

void get_new(Handle h) {
    endl(h);
    sayln(h, 10, "资源加载中,请稍候...");
    // The fetch runs outside the console: show the line before it.
    h->flush();
    // Ctrl+C while it runs ends the run at once.
    const std::string answer = layout::path(layout::Kind::update_answer);
    auto r = fetch_url(site_base() + "/bqz/new_data.txt", answer, [h] { return h->interrupted(); });
    if (r == plat::FetchResult::Cancelled) throw plat::Stop{130, ""};
    if (first_line(read_file(answer).value_or("")) != DOUDING_VERSION) news = 1;
}

}  // namespace dd
