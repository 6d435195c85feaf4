// A fault injector over the game's files service: counts every file
// operation, and fails the Nth one (once, or it and all after it), or cuts
// the run off at the Nth one as a kill would.
#pragma once

#include <string>
#include <vector>

#include "shell/files.h"

namespace test {

// Thrown in place of the operation at which a run is cut off: that
// operation never happens (a write leaves at most a torn temporary file, as
// a process killed inside it would), and no code after it runs. Derived
// from nothing the game could catch.
struct Killed {};

class FaultFiles : public dd::ForwardingFiles {
public:
    enum class Mode {
        count,     // only count and log
        fail_once, // operation `at` fails, the others work
        fail_on,   // operation `at` and every later one fail (a dead disk)
        kill,      // the run stops at operation `at`
    };
    // `why` is what a failed read says (the system's words for the error
    // chosen, e.g. "Input/output error", "No space left on device").
    explicit FaultFiles(dd::Files& inner, Mode mode = Mode::count, int at = 0, std::string why = "Input/output error");

    // Operations so far, and one line for each ("write ./userdata.txt").
    int count() const { return count_; }
    const std::vector<std::string>& log() const { return log_; }
    // Whether an operation has been failed or cut off yet.
    bool struck() const { return struck_; }

    std::optional<std::string> read_file(const std::string& p, std::size_t cap, std::string* why) override;
    bool write_whole(const std::string& p, std::string_view b, dd::Access a) override;
    dd::Entry entry_at(const std::string& p) override;
    bool is_dir(const std::string& p) override;
    bool make_dir(const std::string& p, dd::Access a) override;
    std::string make_temp_dir(const std::string& prefix) override;
    std::optional<std::vector<std::string>> list_dir(const std::string& p) override;
    dd::Moved move_to_new(const std::string& f, const std::string& t) override;
    bool move_over(const std::string& f, const std::string& t) override;
    bool remove_file(const std::string& p) override;
    bool remove_empty_dir(const std::string& p) override;
    double age_seconds(const std::string& p) override;
    bool flush_dir(const std::string& p) override;
    dd::Locked lock_dir(const std::string& d) override;
    void unlock_dir(const std::string& d) override;

private:
    // Counts one operation; true when it is to fail. Throws Killed when the
    // run stops here.
    bool hit(const std::string& what);

    Mode mode_;
    int at_;
    std::string why_;
    int count_ = 0;
    bool struck_ = false;
    std::vector<std::string> log_;
};

}  // namespace test
