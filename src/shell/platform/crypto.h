// Password hashing. The record format is the game's own (account code);
// this is only the key derivation under it, from the system's library.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// PBKDF2 with HMAC-SHA-256 (RFC 8018): derives `out_len` bytes into `out`
// from the password's bytes as given (the caller passes UTF-8) and the salt's
// bytes. Same inputs, same bytes on every platform. False when the library
// refused (then `out` holds nothing of use).
bool pbkdf2_sha256(std::string_view password, std::string_view salt, unsigned iterations,
                   unsigned char* out, std::size_t out_len);

// Overwrites `n` bytes at `p` with zeros in a way the compiler cannot drop,
// for secrets that are about to be freed.
void secure_zero(void* p, std::size_t n);

// Standard base64 (RFC 4648, '+' '/', '=' padding, no line breaks).
// Portable: one implementation for every build.
std::string base64(const unsigned char* data, std::size_t n);

}  // namespace plat
