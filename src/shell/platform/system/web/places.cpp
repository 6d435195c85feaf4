// Places in the page: the game folder and its desktop live in the page's
// storage (mounted by web/pre.js); the shipped files are built in.
#include "shell/platform/places.h"

#include <emscripten.h>

#include <cstdlib>

// A new tab that cannot reach back to the page.
EM_JS(void, dd_page_open, (const char* address), {
    window.open(UTF8ToString(address), '_blank', 'noopener,noreferrer');
});

namespace plat {

namespace {

const std::filesystem::path HOME = "/douding";

}  // namespace

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::filesystem::path desktop_folder() {
    std::error_code ec;
    std::filesystem::path d = HOME / "desktop";
    std::filesystem::create_directory(d, ec);
    return std::filesystem::is_directory(d, ec) ? d : std::filesystem::path();
}

std::filesystem::path default_home() { return HOME; }

std::string help_places() {
    return "In the page the game folder and its desktop are kept in the browser's storage\n"
           "for this site.\n";
}

std::filesystem::path program_dir() { return "/opt/douding"; }

void open_address(const std::string& address) {
    // Only web addresses: anything else is not ours to open.
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return;
    if (address.find_first_of(std::string("\0\n\r", 3)) != std::string::npos) return;
    dd_page_open(address.c_str());
}

}  // namespace plat
