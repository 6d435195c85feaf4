// The seams beside the console that a recording answers: random bytes, the
// update fetch, the password check's verdict and the settings read from the
// system. Game code calls these,
// never the platform's functions, so a session can be recorded and replayed
// (shell/record/). With nothing installed each is the platform's own.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "shell/platform/process.h"

namespace dd {

// plat::random_bytes, or the recorded bytes on replay.
bool random_bytes(void* buf, std::size_t n);

// plat::fetch_url, or the recorded result on replay (which fetches nothing
// and writes nothing).
plat::FetchResult fetch_url(const std::string& url, const std::filesystem::path& to,
                            const std::function<bool()>& cancelled);

// Whether a typed password matches the stored record: `check` decides,
// unless a replay answers from the recording, which keeps only the verdict.
bool password_verdict(const std::function<bool()>& check);

// Runs `derive`, the hashing of a new password record, unless a replay
// stands in: it has no password (only its length) and its verdicts are
// recorded, so it answers true with no work, whatever the recorded cost.
bool hash_password(const std::function<bool()>& derive);

// A setting from the environment (plat::env), or the recorded one.
std::string env(const std::string& name);

// The desktop folder as UTF-8 (plat::desktop_folder), or the recorded one.
std::string desktop_folder();

// Where the game has got to, for finding one's way around a recording:
// a level, a story, the shop, the console or a chapter's end entered, a
// level over (won or lost) and a level cleared. `n` is the level or chapter
// where there is one. Nothing happens unless a recording or a replay listens.
enum class Marker : unsigned char { level = 1, story, shop, console, chapter_end, over, cleared };
inline constexpr int MARKER_KINDS = 7;
void marker(Marker m, int n = 0);

// What stands in for the platform at those seams.
class SeamTap {
public:
    virtual ~SeamTap() = default;
    virtual bool random_bytes(void* buf, std::size_t n) = 0;
    virtual plat::FetchResult fetch_url(const std::string& url, const std::filesystem::path& to,
                                        const std::function<bool()>& cancelled) = 0;
    virtual bool password_verdict(const std::function<bool()>& check) = 0;
    // `read` gives the value from the system (an environment variable, the
    // desktop folder).
    virtual std::string setting(const std::function<std::string()>& read) = 0;
    virtual bool hash_password(const std::function<bool()>& derive) { return derive(); }
    virtual void marker(Marker, int) {}
};

// Installs `tap` (nullptr: the platform's own again).
void install_seam_tap(SeamTap* tap);

}  // namespace dd
