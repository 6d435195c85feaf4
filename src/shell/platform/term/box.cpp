/*
 * Computes a message box as a list of positioned, coloured rows without drawing anything. layout
 * first wraps the text and settles the width and the top left corner, then appends rows from the
 * top down, each taking its screen row from the number already added.
 */
#include "shell/platform/term/box.h"

#include <algorithm>

#include "shell/platform/term/width.h"

namespace plat::box {

namespace {

const std::string BUTTON = "[ 确定 ]";
const std::string X_MARK = "(X)";

// A negative count gives an empty string; cast directly to size_t it would ask for a huge one.
std::string pad(int n) { return std::string(static_cast<std::size_t>(std::max(0, n)), ' '); }

}  // namespace

std::vector<Row> layout(std::string_view caption, std::string_view text, int cols, int rows) {
    using keys::gbk_columns;
    const int inner_max = std::max(10, cols - 6);
    std::vector<std::string> lines = keys::wrap_gbk(text, std::max(4, inner_max - 4));
    int text_w = 0;
    for (const auto& l : lines) text_w = std::max(text_w, gbk_columns(l));
    const int cap_w = gbk_columns(caption);
    const int button_w = gbk_columns(BUTTON);
    // inner leaves out two columns, so rows are inner + 2 wide. Short contents on 80 columns give
    // 20, a width of 22 and a left column of (80 - 22) / 2 + 1 = 30.
    const int inner = std::min(inner_max, std::max({text_w + 4, cap_w + 2, button_w + 4, 20}));
    const int height = static_cast<int>(lines.size()) + 6;
    const int top = std::max(1, (rows - height) / 2 + 1);
    const int left = std::max(1, (cols - inner - 2) / 2 + 1);

    std::vector<Row> out;
    auto row = [&](std::vector<Span> spans) {
        out.push_back({top + static_cast<int>(out.size()), left, std::move(spans)});
    };
    const std::string blank = pad(inner + 2);
    row({{CAPTION, " " + std::string(caption) + pad(inner + 1 - cap_w)}});
    row({{BODY, blank}});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Right edge flush with the rows above and below.
        std::string tail = " " + lines[i] + pad(inner - 3 - gbk_columns(lines[i]));
        // Both forms put four columns before tail, which is inner - 2 wide.
        if (i == 0) row({{BODY, " "}, {MARK, X_MARK}, {BODY, tail}});
        else row({{BODY, "    " + tail}});
    }
    row({{BODY, blank}});
    const int before = (inner + 2 - button_w) / 2;
    row({{BODY, pad(before)}, {CAPTION, BUTTON}, {BODY, pad(inner + 2 - button_w - before)}});
    row({{BODY, blank}});
    return out;
}

}  // namespace plat::box
