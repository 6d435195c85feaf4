// Password hashing through the browser's WebCrypto: PBKDF2 with SHA-256.
#include "shell/platform/crypto.h"

#include <emscripten.h>

#include <cstring>

// Await suspends the calling C++ until the promise settles, so pbkdf2_sha256 sees an ordinary call
// returning 1 or 0. The pointers arrive as byte offsets into HEAPU8.
EM_ASYNC_JS(int, dd_pbkdf2, (const char* pw, int pw_len, const char* salt, int salt_len, int iterations,
                             unsigned char* out, int out_len), {
    try {
        const key = await crypto.subtle.importKey('raw', HEAPU8.slice(pw, pw + pw_len), 'PBKDF2', false, ['deriveBits']);
        // deriveBits counts in bits, hence the factor 8: an out_len of 32 asks for 256.
        const bits = await crypto.subtle.deriveBits(
            { name: 'PBKDF2', hash: 'SHA-256', salt: HEAPU8.slice(salt, salt + salt_len), iterations: iterations },
            key, out_len * 8);
        // Reached only after both awaits succeed, so a failure leaves the output buffer untouched.
        HEAPU8.set(new Uint8Array(bits), out);
        return 1;
    } catch (e) {
        console.warn('douding: PBKDF2 failed', e);
        return 0;
    }
});

namespace plat {

bool pbkdf2_sha256(std::string_view password, std::string_view salt, unsigned iterations, unsigned char* out,
                   std::size_t out_len) {
    // The upper limit on iterations keeps the cast to int from turning negative.
    if (iterations == 0 || out_len == 0 || out_len > 1024 || iterations > 0x7fffffffu) return false;
    return dd_pbkdf2(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                     static_cast<int>(iterations), out, static_cast<int>(out_len)) == 1;
}

// Writing through a volatile pointer keeps the compiler from dropping the stores as dead when the
// buffer is not read again.
void secure_zero(void* p, std::size_t n) {
    volatile unsigned char* b = static_cast<volatile unsigned char*>(p);
    while (n--) *b++ = 0;
}

}  // namespace plat
