// The maker's web site, a setting: DOUDING_SITE holds its base address.
#include <cctype>
#include <string>

#include "account/site.h"
#include "shell/seams.h"

namespace dd {

namespace {

constexpr const char* DEFAULT_SITE = "https://douding.example.com";

// Walks the host label by label: `label` counts the characters since the last dot and `prev` holds
// the last one. "a..b" fails at the second dot with `label` 0, "a-.b" because a label may not end
// in a hyphen, and "a.b." at the end, where the last label is empty.
bool dns_host(std::string_view h) {
    if (h.empty() || h.size() > 253) return false;
    std::size_t label = 0;
    char prev = '.';
    for (char c : h) {
        if (c == '.') {
            if (label == 0 || prev == '-') return false;
            label = 0;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
            if (c == '-' && label == 0) return false;
            if (++label > 63) return false;
        } else {
            return false;
        }
        prev = c;
    }
    return label > 0 && prev != '-';
}

// The shortest form that passes is "[::]", four characters. Only the character set between the
// brackets is checked, not the grouping.
bool ipv6_host(std::string_view h) {
    if (h.size() < 4 || h.front() != '[' || h.back() != ']') return false;
    for (char c : h.substr(1, h.size() - 2))
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    return true;
}

bool port_ok(std::string_view p) {
    // Refusing a leading zero also rules out port 0, and five digits at most keep `v` within a
    // long.
    if (p.empty() || p.size() > 5 || p[0] == '0') return false;
    long v = 0;
    for (char c : p) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = v * 10 + (c - '0');
    }
    return v <= 65535;
}

}  // namespace

bool site_ok(std::string_view s) {
    std::size_t start;
    if (s.rfind("https://", 0) == 0) start = 8;
    else if (s.rfind("http://", 0) == 0) start = 7;
    else return false;
    std::string_view rest = s.substr(start);
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    std::string_view host = rest, port;
    std::size_t colon = rest.rfind(':');
    // A colon with a "]" after it belongs to the address: "[::1]" has no port, while "[::1]:8080"
    // splits into "[::1]" and "8080".
    if (colon != std::string_view::npos && rest.find(']', colon) == std::string_view::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (!port_ok(port)) return false;
    }
    return dns_host(host) || ipv6_host(host);
}

std::string site_base() {
    std::string s = env("DOUDING_SITE");
    if (s.empty() || !site_ok(s)) return DEFAULT_SITE;
    // Callers append a path that starts with "/", so the base must end without one.
    if (s.back() == '/') s.pop_back();
    return s;
}

}  // namespace dd
