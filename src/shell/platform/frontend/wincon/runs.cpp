/*
 * Filtered text goes to two lists at once, the output still to draw and the frame since the last
 * clear, and extends the last run when the attribute is unchanged.
 */
#include "shell/platform/frontend/wincon/runs.h"

namespace plat::win {

void TextRuns::text(std::string_view utf8) {
    if (utf8.empty()) return;
    for (std::vector<Run>* v : {&pending_, &frame_}) {
        if (!v->empty() && v->back().attr == attr_) v->back().utf8 += utf8;
        else v->push_back({attr_, std::string(utf8)});
    }
    frame_size_ += utf8.size();
    // The newest run stays, even when it alone exceeds MAX_FRAME.
    while (frame_size_ > MAX_FRAME && frame_.size() > 1) {
        frame_size_ -= frame_.front().utf8.size();
        frame_.erase(frame_.begin());
    }
}

void TextRuns::set_attr(int attr) {
    // Whatever the filter passes on here still gets the old attribute.
    filter_.settle(*this);
    attr_ = static_cast<std::uint16_t>(attr & 0xff);
}

void TextRuns::clear() {
    filter_.drop();
    pending_.clear();  // never shown: the new frame replaces it
    framing_ = true;
    frame_.clear();
    frame_size_ = 0;
    filter_.set_col(0);
}

void TextRuns::drawn() {
    pending_.clear();
    framing_ = false;
}

}  // namespace plat::win
