/*
 * Every operation first passes through hit, which counts it, logs it and decides whether it fails.
 * If it does, the caller gets the failure value of that operation and, unlock_dir apart, the inner
 * service is not called. All kinds of operation share one numbering from 1, so a run in count mode
 * yields the numbers to use as `at` in later runs. A kill travels up as a Killed exception, which
 * write_whole alone catches on its way, to leave a torn file.
 */
#include "support/fault_files.h"

namespace test {

FaultFiles::FaultFiles(dd::Files& inner, Mode mode, int at, std::string why)
    : ForwardingFiles(inner), mode_(mode), at_(at), why_(std::move(why)) {}

bool FaultFiles::hit(const std::string& what) {
    ++count_;
    log_.push_back(what);
    // With at_ 3, fail_once strikes the third operation and fail_on the third and all later ones.
    // An at_ of 0 strikes nothing: count_ is already at least 1, and the last test keeps fail_on
    // from matching everything.
    bool now = count_ == at_ || (mode_ == Mode::fail_on && count_ > at_ && at_ > 0);
    if (!now || mode_ == Mode::count) return false;
    // Set before the throw, so struck() is true after a kill too.
    struck_ = true;
    if (mode_ == Mode::kill) throw Killed{};
    return true;
}

std::optional<std::string> FaultFiles::read_file(const std::string& p, std::size_t cap, std::string* why) {
    if (hit("read " + p)) {
        if (why) *why = why_;
        return std::nullopt;
    }
    return inner_.read_file(p, cap, why);
}

bool FaultFiles::write_whole(const std::string& p, std::string_view b, dd::Access a) {
    // The torn file is written through inner_, so it is neither counted nor logged. "Wa000" leaves
    // 5 / 2 = 2 bytes, "Wa".
    try {
        if (hit("write " + p)) return false;
    } catch (const Killed&) {
        // Killed inside the write: its temporary file holds half the bytes.
        inner_.write_whole(p + std::string(dd::TEMP_MARK) + "KiLLed", b.substr(0, b.size() / 2), a);
        throw;
    }
    return inner_.write_whole(p, b, a);
}

dd::Entry FaultFiles::entry_at(const std::string& p) {
    // A test of an entry that fails sees nothing there.
    return hit("entry " + p) ? dd::Entry::missing : inner_.entry_at(p);
}

bool FaultFiles::is_dir(const std::string& p) { return !hit("is_dir " + p) && inner_.is_dir(p); }

bool FaultFiles::make_dir(const std::string& p, dd::Access a) { return !hit("mkdir " + p) && inner_.make_dir(p, a); }

std::string FaultFiles::make_temp_dir(const std::string& prefix) {
    return hit("mktemp " + prefix) ? std::string() : inner_.make_temp_dir(prefix);
}

std::optional<std::vector<std::string>> FaultFiles::list_dir(const std::string& p) {
    if (hit("list " + p)) return std::nullopt;
    return inner_.list_dir(p);
}

dd::Moved FaultFiles::move_to_new(const std::string& f, const std::string& t) {
    return hit("move_to_new " + f + " -> " + t) ? dd::Moved::failed : inner_.move_to_new(f, t);
}

bool FaultFiles::move_over(const std::string& f, const std::string& t) {
    return !hit("move_over " + f + " -> " + t) && inner_.move_over(f, t);
}

bool FaultFiles::remove_file(const std::string& p) { return !hit("rm " + p) && inner_.remove_file(p); }

bool FaultFiles::remove_empty_dir(const std::string& p) { return !hit("rmdir " + p) && inner_.remove_empty_dir(p); }

double FaultFiles::age_seconds(const std::string& p) { return hit("age " + p) ? -1 : inner_.age_seconds(p); }

bool FaultFiles::flush_dir(const std::string& p) { return !hit("flush " + p) && inner_.flush_dir(p); }

dd::Locked FaultFiles::lock_dir(const std::string& d) {
    return hit("lock " + d) ? dd::Locked::failed : inner_.lock_dir(d);
}

void FaultFiles::unlock_dir(const std::string& d) {
    // The result is ignored so that a failed unlock still releases the inner lock. A kill throws
    // here and leaves it held.
    hit("unlock " + d);
    inner_.unlock_dir(d);
}

}  // namespace test
