/*
 * Names recording files by their UTC start, reads that start back from a name, removes old files
 * and appends a running session's bytes. start_of accepts the names new_name builds from stamp,
 * and prune relies on it both to recognise a recording and to order the files by age. The name is
 * picked before FileSink creates the file, and creation fails if something took the name in
 * between.
 */
#include "shell/record/store.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

namespace rec {

namespace fs = std::filesystem;

std::string stamp(std::int64_t wall) {
    // Days to a civil date (Howard Hinnant's algorithm): no time zone, no
    // library state.
    std::int64_t days = wall >= 0 ? wall / 86400 : (wall - 86399) / 86400;
    // The division above rounds down, so secs stays within 0 to 86399: wall -1 gives day -1 and
    // 23:59:59.
    std::int64_t secs = wall - days * 86400;
    // Counts from 0000-03-01 instead of 1970-01-01; with years starting in March the leap day
    // comes last.
    std::int64_t z = days + 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = yoe + era * 400;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // For 25 December doy is 299, so mp is 1497 / 153 = 9, d is 299 - 275 + 1 = 25 and m is 12.
    std::int64_t mp = (5 * doy + 2) / 153;
    std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next civil one.
    if (m <= 2) ++y;
    char buf[128];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld_%02lld-%02lld-%02lld", static_cast<long long>(y),
                  static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(secs / 3600),
                  static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60));
    return buf;
}

fs::path new_name(const fs::path& dir, std::int64_t wall) {
    std::string base = stamp(wall);
    std::error_code ec;
    for (int n = 1;; ++n) {
        fs::path p = dir / (base + (n == 1 ? std::string() : "-" + std::to_string(n)) + SUFFIX);
        // A dangling link is a name taken too: nothing is made through it.
        if (fs::symlink_status(p, ec).type() == fs::file_type::not_found) return p;
    }
}

namespace {

// Days since 1970-01-01 of a civil date (the inverse of stamp's).
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d) {
    y -= m <= 2;
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    // The same 25 December: 12 becomes month 9, and (1377 + 2) / 5 + 25 - 1 gives 299 again.
    std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Digits at `s[at..at+n)` as a number; -1 when they are not all digits.
std::int64_t digits(const std::string& s, std::size_t at, std::size_t n) {
    if (at + n > s.size()) return -1;
    std::int64_t v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

}  // namespace

bool start_of(const std::string& name, std::int64_t& wall, int& nth) {
    // "YYYY-MM-DD_HH-MM-SS", "-N" when it is the same second's Nth, SUFFIX.
    const std::string suffix = SUFFIX;
    // The length check comes first: it keeps the 19 stamp characters read below inside the name,
    // clear of the suffix.
    if (name.size() < 19 + suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    static const char shape[] = "0000-00-00_00-00-00";
    for (std::size_t i = 0; i < 19; ++i)
        if ((shape[i] == '0') != (name[i] >= '0' && name[i] <= '9') || (shape[i] != '0' && name[i] != shape[i]))
            return false;
    std::int64_t y = digits(name, 0, 4), mo = digits(name, 5, 2), d = digits(name, 8, 2);
    std::int64_t h = digits(name, 11, 2), mi = digits(name, 14, 2), se = digits(name, 17, 2);
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 60) return false;
    std::size_t rest = name.size() - suffix.size() - 19;
    nth = 1;
    if (rest > 0) {
        // A dash and one to six digits, so the number fits an int; "-1" and leading zeros are
        // refused below because new_name does not write them.
        if (rest < 2 || rest > 7 || name[19] != '-') return false;
        std::int64_t n = digits(name, 20, rest - 1);
        if (n < 2 || name[20] == '0') return false;
        nth = static_cast<int>(n);
    }
    wall = days_from_civil(y, mo, d) * 86400 + h * 3600 + mi * 60 + se;
    return true;
}

void prune(const fs::path& dir, const fs::path& keep, int files, std::uintmax_t bytes) {
    std::error_code ec;
    struct Item {
        std::string name;
        std::uintmax_t size;
        std::int64_t wall;
        int nth;
    };
    std::vector<Item> all;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != SUFFIX || p.filename() == keep.filename()) continue;
        // Only the game's own files: a link or a folder of that name stays.
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        std::int64_t wall = 0;
        int nth = 0;
        if (!start_of(p.filename().string(), wall, nth)) continue;
        std::uintmax_t size = it->file_size(ec);
        all.push_back({p.filename().string(), ec ? 0 : size, wall, nth});
    }
    // Oldest first, by the start the name says: "-10" came after "-2".
    std::sort(all.begin(), all.end(), [](const Item& a, const Item& b) {
        return a.wall != b.wall ? a.wall < b.wall : a.nth != b.nth ? a.nth < b.nth : a.name < b.name;
    });
    std::uintmax_t total = 0;
    for (const Item& i : all) total += i.size;
    // The kept file is absent from the list but uses up both bounds: with 50 others and a limit of
    // 50, one of them goes.
    if (!keep.empty() && fs::exists(keep, ec)) total += fs::file_size(keep, ec);
    int count = static_cast<int>(all.size()) + (keep.empty() ? 0 : 1);
    for (const Item& i : all) {
        if (count <= files && total <= bytes) break;
        // A file that cannot be removed still counts, so the next oldest is tried in its place.
        if (fs::remove(dir / i.name, ec)) {
            --count;
            total -= i.size;
        }
    }
}

FileSink::FileSink(const fs::path& path) : f_(plat::create_new(path, plat::Access::Private)) {}

FileSink::~FileSink() = default;

void FileSink::operator()(std::string_view bytes) {
    if (!f_) return;
    // Dropping the file at the first failure makes later calls return early, so no block follows a
    // gap.
    if (!f_->append(bytes)) f_.reset();
}

}  // namespace rec
