#include <cstdlib>
#include <string>

#include "shell/screens.h"

namespace dd {

// The maker's web site; DOUDING_SITE overrides it (scheme, host, port).
std::string site_base() {
    const char* env = std::getenv("DOUDING_SITE");
    std::string s = env && *env ? env : "https://douding.example.com";
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace dd
