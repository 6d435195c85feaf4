/*
 * Names recordings by their start time, keeps their folder within a bound and writes bytes to one
 * open file. The stamp runs from year down to second with zero padding, so sorting names as text
 * puts earlier seconds first, and prune relies on that to find the oldest. File system queries
 * take an error_code, so a folder that cannot be listed leaves prune nothing to remove.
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
    // The division above rounds down, so this stays within 0 to 86399 before 1970 too: -1 gives
    // day -1 and second 86399.
    std::int64_t secs = wall - days * 86400;
    // Counts from 0000-03-01, so a year starts in March and the leap day falls last. Day 0 gives
    // era 4, doe 135080, yoe 369, doy 306 and mp 10, hence 1 January 1970.
    std::int64_t z = days + 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = yoe + era * 400;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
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
        // An error from exists also reads as free, which ends the loop.
        if (!fs::exists(p, ec)) return p;
    }
}

void prune(const fs::path& dir, const fs::path& keep, int files, std::uintmax_t bytes) {
    std::error_code ec;
    struct Item {
        std::string name;
        std::uintmax_t size;
    };
    std::vector<Item> all;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != SUFFIX || p.filename() == keep.filename()) continue;
        if (!it->is_regular_file(ec)) continue;
        std::uintmax_t size = it->file_size(ec);
        all.push_back({p.filename().string(), ec ? 0 : size});
    }
    std::sort(all.begin(), all.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
    std::uintmax_t total = 0;
    for (const Item& i : all) total += i.size;
    if (!keep.empty() && fs::exists(keep, ec)) total += fs::file_size(keep, ec);
    // The kept file takes a place even before it exists: with a limit of 50 and 50 others, the
    // count is 51 and one goes.
    int count = static_cast<int>(all.size()) + (keep.empty() ? 0 : 1);
    for (const Item& i : all) {
        if (count <= files && total <= bytes) break;
        // A file that cannot be removed stays counted, so the next oldest is tried.
        if (fs::remove(dir / i.name, ec)) {
            --count;
            total -= i.size;
        }
    }
}

FileSink::FileSink(const fs::path& path) : f_(std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc)) {
    if (!*f_) f_.reset();
}

FileSink::~FileSink() = default;

void FileSink::operator()(std::string_view bytes) {
    if (!f_) return;
    f_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f_->flush();
    if (!*f_) f_.reset();
}

}  // namespace rec
