// Password records and the password check.
#include <string>

#include "account/account.h"
#include "shell/platform/crypto.h"
#include "shell/platform/gbk.h"
#include "shell/platform/places.h"
#include "shell/seams.h"

namespace dd {

namespace {

constexpr int SALT_BYTES = 16;
constexpr int HASH_BYTES = 32;

// Base64 of the derived key, as the record stores it.
std::string derive(std::string_view password_gbk, std::string_view salt, long iterations) {
    std::string pw = plat::gbk_to_utf8(password_gbk);
    unsigned char key[HASH_BYTES] = {};
    bool ok = hash_password([&] { return plat::pbkdf2_sha256(pw, salt, static_cast<unsigned>(iterations), key, HASH_BYTES); });
    forget(pw);
    std::string b64 = ok ? plat::base64(key, HASH_BYTES) : std::string();
    plat::secure_zero(key, sizeof key);
    return b64;
}

// Compares in time that depends only on the lengths, never on where the
// first difference lies.
bool same_bytes(std::string_view a, std::string_view b) {
    std::size_t n = a.size() > b.size() ? a.size() : b.size();
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned char>(x ^ y);
    }
    return diff == 0;
}

// A decimal count without sign or leading zero, within the accepted range.
long parse_count(std::string_view s, long lo, long hi) {
    if (s.empty() || s.size() > 9 || s[0] == '0') return -1;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v >= lo && v <= hi ? v : -1;
}

}  // namespace

void forget(std::string& secret) {
    plat::secure_zero(secret.data(), secret.size());
    secret.clear();
}

int new_record_iterations() {
    std::string set = env("DOUDING_PBKDF2_ITERATIONS");
    if (set.empty()) return DEFAULT_ITERATIONS;
    long v = parse_count(set, MIN_ITERATIONS, MAX_ITERATIONS);
    return v < 0 ? DEFAULT_ITERATIONS : static_cast<int>(v);
}

std::string make_record(std::string_view password_gbk, int iterations) {
    unsigned char raw[SALT_BYTES];
    if (!random_bytes(raw, sizeof raw)) return {};
    static const char hex[] = "0123456789abcdef";
    std::string salt;
    for (unsigned char b : raw) {
        salt += hex[b >> 4];
        salt += hex[b & 15];
    }
    plat::secure_zero(raw, sizeof raw);
    std::string hash = derive(password_gbk, salt, iterations);
    if (hash.empty()) return {};
    return std::string(RECORD_PREFIX) + std::to_string(iterations) + "$" + salt + "$" + hash;
}

namespace {

bool check_record(std::string_view typed_gbk, std::string_view stored) {
    if (stored.empty()) return false;
    if (stored.substr(0, RECORD_PREFIX.size()) != RECORD_PREFIX)
        return same_bytes(typed_gbk, stored);
    // A word that names the scheme is a record; a damaged one matches nothing,
    // so its text never works as a password.
    std::string_view rest = stored.substr(RECORD_PREFIX.size());
    auto d1 = rest.find('$');
    if (d1 == std::string_view::npos) return false;
    auto d2 = rest.find('$', d1 + 1);
    if (d2 == std::string_view::npos) return false;
    std::string_view count = rest.substr(0, d1);
    std::string_view salt = rest.substr(d1 + 1, d2 - d1 - 1);
    std::string_view hash = rest.substr(d2 + 1);
    long iterations = parse_count(count, 1, MAX_ITERATIONS);
    if (iterations < 0 || salt.empty() || hash.empty() || hash.find('$') != std::string_view::npos) return false;
    std::string want = derive(typed_gbk, salt, iterations);
    return !want.empty() && same_bytes(want, hash);
}

}  // namespace

// The one place a password meets its record: a recording keeps only the
// verdict, and a replay answers with it.
bool password_check(std::string_view typed_gbk, std::string_view stored) {
    return password_verdict([&] { return check_record(typed_gbk, stored); });
}

AccessCheck check_access(const std::string& name_gbk, std::string_view password_gbk) {
    if (!account_exists(name_gbk)) return AccessCheck::no_account;
    bool opened = false;
    Secret stored;
    stored.text = first_word(password_file(name_gbk), opened);
    if (!opened) return AccessCheck::no_password_file;
    return password_check(password_gbk, stored.text) ? AccessCheck::granted : AccessCheck::wrong_password;
}

}  // namespace dd
