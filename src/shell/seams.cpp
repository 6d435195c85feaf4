/*
 * Sends each call to the installed tap, or to the platform (for the password calls, to the
 * caller's own function) when there is none; marker then does nothing.
 */
#include "shell/seams.h"

#include "shell/platform/gbk.h"
#include "shell/platform/places.h"
#include "shell/platform/random.h"

namespace dd {

namespace {
// Not owned: whoever installs a tap must clear it before the tap is destroyed.
SeamTap* tap = nullptr;
}

void install_seam_tap(SeamTap* t) { tap = t; }

bool random_bytes(void* buf, std::size_t n) { return tap ? tap->random_bytes(buf, n) : plat::random_bytes(buf, n); }

plat::FetchResult fetch_url(const std::string& url, const std::filesystem::path& to,
                            const std::function<bool()>& cancelled) {
    return tap ? tap->fetch_url(url, to, cancelled) : plat::fetch_url(url, to, cancelled);
}

bool password_verdict(const std::function<bool()>& check) { return tap ? tap->password_verdict(check) : check(); }

bool hash_password(const std::function<bool()>& derive) { return tap ? tap->hash_password(derive) : derive(); }

std::string env(const std::string& name) {
    // Captures name by reference, so a tap has to call it before setting returns.
    auto read = [&] { return plat::env(name.c_str()); };
    return tap ? tap->setting(read) : read();
}

void marker(Marker m, int n) {
    if (tap) tap->marker(m, n);
}

std::string desktop_folder() {
    auto read = [] { return plat::path_utf8(plat::desktop_folder()); };
    return tap ? tap->setting(read) : read();
}

}  // namespace dd
