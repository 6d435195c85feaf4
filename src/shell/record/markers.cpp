/*
 * Keeps the list of places a session passed through, and turns places and times into text and
 * back. MarkerLog::add takes the markers in session order and remembers the level entered last, so
 * that a later ending can be tied to it; calls out of order would change the wrong entry, since it
 * searches back from the newest one. marker_name and clock_text print what the list holds, and
 * parse_from reads a time in the form clock_text prints, or a plain input number.
 */
#include "shell/record/markers.h"

#include <cstdio>

#include "shell/record/format.h"

namespace rec {

void MarkerLog::add(dd::Marker kind, int n, std::uint64_t input, std::int64_t ms) {
    using dd::Marker;
    if (kind == Marker::level) level_ = n;
    // The caller's number is dropped here: an ending carries the level entered last, or 0 when
    // none was, which marker_name prints as a bare "died".
    if (kind == Marker::over) n = level_;
    if (kind == Marker::cleared) {
        // The ending of the level entered last, if any, was a win.
        for (auto it = list_.rbegin(); it != list_.rend() && it->kind != Marker::level; ++it) {
            // Rewritten in place, so the entry keeps the input and time of the ending: level 3,
            // over, cleared 3 leaves two entries, not three. With no ending since the level, the
            // cleared marker is appended below.
            if (it->kind == Marker::over) {
                it->kind = Marker::cleared;
                it->n = n;
                return;
            }
        }
    }
    list_.push_back({kind, n, input, ms});
}

std::string marker_name(const MarkerAt& m) {
    using dd::Marker;
    std::string n = std::to_string(m.n);
    switch (m.kind) {
    case Marker::level: return "level " + n;
    case Marker::story: return "story";
    case Marker::shop: return "shop";
    case Marker::console: return "console";
    case Marker::chapter_end: return "end of chapter " + n;
    case Marker::over: return m.n > 0 ? "died in level " + n : "died";
    case Marker::cleared: return "cleared level " + n;
    }
    return "marker";
}

std::string clock_text(std::int64_t ms) {
    if (ms < 0) ms = 0;
    long long s = ms / 1000;
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", s / 60, s % 60);
    return buf;
}

bool parse_from(const std::string& text, From& out) {
    out = From{};
    if (text.empty() || text.size() > 20) return false;
    std::vector<std::uint64_t> parts{0};
    std::size_t digits = 0;
    for (char c : text) {
        if (c == ':') {
            if (digits == 0 || parts.size() == 3) return false;
            parts.push_back(0);
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            // Twelve digits stay far below 2^64, so the sum in the next line cannot wrap.
            if (++digits > 12) return false;
            parts.back() = parts.back() * 10 + static_cast<std::uint64_t>(c - '0');
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    if (parts.size() == 1) {
        out.input = parts[0];
        return out.input > 0;
    }
    // Minutes and seconds below 60 after the first part.
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (parts[i] >= 60 || (digits > 2 && i == parts.size() - 1)) return false;
    std::uint64_t s = 0;
    // "1:02:30" goes 1, 62, 3750 seconds, so out.ms becomes 3750000.
    for (std::uint64_t p : parts) s = s * 60 + p;
    if (s > (std::uint64_t(1) << 32)) return false;
    out.ms = static_cast<std::int64_t>(s) * 1000;
    return true;
}

bool is_player_input(int tag) {
    return tag == static_cast<int>(Tag::Key) || tag == static_cast<int>(Tag::Line) ||
           tag == static_cast<int>(Tag::HiddenLine);
}

}  // namespace rec
