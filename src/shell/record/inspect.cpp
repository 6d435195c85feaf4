/*
 * Sums up a recording as text for a person to read: who made it and when, how long it ran, what
 * was typed and which files were read. One pass over the events fills counters and tables, and the
 * lines are put together only after it, since totals and a file's last state are not known sooner.
 * File contents are never printed, only their sizes, but typed lines are shown in full unless they
 * were hidden.
 */
#include "shell/record/inspect.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "shell/platform/gbk.h"
#include "shell/record/store.h"

namespace rec {

namespace {

// Only exactly 1 takes the singular, so 0 gives "0 events".
std::string plural(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "1 h 2 min 3 s".
std::string span(std::int64_t ms) {
    // Hours and minutes appear once the time reaches them, and parts of a second are dropped:
    // 3723999 ms gives "1 h 2 min 3 s", and 3600000 ms gives "1 h 0 min 0 s".
    if (ms < 0) ms = 0;
    std::int64_t s = ms / 1000;
    std::string out;
    if (s >= 3600) out += std::to_string(s / 3600) + " h ";
    if (s >= 60) out += std::to_string(s / 60 % 60) + " min ";
    return out + std::to_string(s % 60) + " s";
}

// The account a path of the game folder belongs to, if any: "./user/NAME/...".
std::string account_of(const std::string& path) {
    // "./user/p1/save" gives "p1", and so does "./user/p1" with no slash after it. A name starting
    // with a dot is not taken for an account.
    const std::string top = "./user/";
    if (path.compare(0, top.size(), top) != 0) return {};
    std::string rest = path.substr(top.size());
    std::string name = rest.substr(0, rest.find('/'));
    return name.empty() || name[0] == '.' ? std::string() : name;
}

}  // namespace

std::string inspect(const Recording& r) {
    const Header& h = r.header;
    // Path events fill this in order, so a File event's number is an index into it.
    std::vector<std::string> paths;
    std::set<std::string> accounts;
    struct Read {
        std::uint64_t times = 0;
        std::size_t size = 0;
        bool withheld = false;
        bool missing = false;
    };
    std::map<std::string, Read> reads;
    std::vector<std::string> typed;
    std::uint64_t keys = 0, other_files = 0, settings = 0, randoms = 0, fetches = 0, verdicts = 0;
    std::int64_t waited = 0, steady = 0, wall = 0;
    int status = -1;
    EventReader in(r);
    Event e;
    while (in.next(e)) {
        switch (e.tag) {
        case Tag::Path:
            paths.push_back(e.s);
            if (std::string a = account_of(e.s); !a.empty()) accounts.insert(a);
            break;
        case Tag::File: {
            // A number with no path yet is shown as "?" instead of reading past the end.
            const std::string name = e.b >= 0 && static_cast<std::size_t>(e.b) < paths.size()
                                         ? paths[static_cast<std::size_t>(e.b)] : std::string("?");
            if (static_cast<FileOp>(e.a) != FileOp::Read) {
                ++other_files;
                break;
            }
            Read& rd = reads[name];
            ++rd.times;
            // Only new content carries bytes. A repeated read (3) has none, so the size from the
            // earlier read must stay.
            if (e.c == 1) rd.size = e.s.size();
            // Once withheld, a file stays so in the summary, while missing follows the latest read
            // alone.
            rd.withheld = rd.withheld || e.c == 4;
            rd.missing = e.c == 2;
            break;
        }
        case Tag::Key: ++keys; waited += e.a; break;
        // Typed text is held as GBK and converted, so the summary is UTF-8 throughout.
        case Tag::Line: typed.push_back("\"" + plat::gbk_to_utf8(e.s) + "\""); waited += e.a; break;
        case Tag::HiddenLine:
            // The event has the length alone, so there is no text to show.
            typed.push_back("(hidden: " + plural(static_cast<std::uint64_t>(e.b), "character", "characters") + ")");
            waited += e.a;
            break;
        case Tag::LineEnd: case Tag::KeyEnd: case Tag::Box: case Tag::Late: waited += e.a; break;
        case Tag::Steady: steady += e.a; break;
        case Tag::Wall: wall += e.a; break;
        case Tag::Setting: ++settings; break;
        case Tag::Random: ++randoms; break;
        // The first number is the fetch's result; the time it took is the second.
        case Tag::Fetch: ++fetches; waited += e.b; break;
        case Tag::Verdict: ++verdicts; break;
        case Tag::End: status = static_cast<int>(e.a); break;
        // The remaining tags, such as Same, Window and Check, add nothing to the summary beyond
        // the event count.
        default: break;
        }
    }
    std::string out;
    auto line = [&](const std::string& s) { out += s + "\n"; };
    line("Recorded by douding " + h.program + " (game " + h.game + ") on " + h.system +
         (h.script ? ", in script mode" : ", in a terminal"));
    line("Started: " + stamp(h.start_wall) + " UTC" +
         (h.cols > 0 ? ", window " + std::to_string(h.cols) + "x" + std::to_string(h.rows) : std::string()));
    // The three tallies cover overlapping time, so the largest is taken, not the sum: 40000 ms
    // waited, 500 ms steady and 45 s by the wall clock give "45 s". The status is printed only for
    // a complete recording, so its starting -1 does not appear for one that was cut.
    line("Length: about " + span(std::max({waited, steady, wall * 1000})) + "; " +
         (r.complete ? "the whole session (it ended with status " + std::to_string(status) + ")"
                     : std::string("it stops where the session was still going")));
    line("Keys: " + plural(keys, "keystroke", "keystrokes") + "; " + plural(r.count, "event", "events") + " in " +
         plural(r.data.size(), "byte", "bytes"));
    line("Accounts seen: " + std::to_string(accounts.size()));
    for (const std::string& a : accounts) line("  " + a);
    line("Typed lines: " + std::to_string(typed.size()) + " (a hidden one, a password, only as its length)");
    for (const std::string& t : typed) line("  " + t);
    line("Files read: " + std::to_string(reads.size()) + " (name and size; the content is in the recording, "
         "except a password file's, which never is)");
    // The map keeps the names sorted. A file that was read and later went missing still shows its
    // last known size; "missing" appears only if no bytes were ever seen.
    for (const auto& [name, rd] : reads)
        line("  " + name + ": " +
             (rd.withheld ? std::string("withheld (a password record)")
                          : rd.missing && rd.size == 0 ? std::string("missing") : plural(rd.size, "byte", "bytes")) +
             (rd.times > 1 ? ", read " + std::to_string(rd.times) + " times" : std::string()));
    line("Other file calls (answers only, no content): " + std::to_string(other_files));
    line("Settings read: " + std::to_string(settings) + "; random draws: " + std::to_string(randoms) +
         "; password checks (the verdict only): " + std::to_string(verdicts) + "; update fetches: " +
         std::to_string(fetches));
    return out;
}

}  // namespace rec
