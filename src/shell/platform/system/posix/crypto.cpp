// Key derivation and clearing through libcrypto.
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>

#include "shell/platform/crypto.h"

namespace plat {

bool pbkdf2_sha256(std::string_view password, std::string_view salt, unsigned iterations,
                   unsigned char* out, std::size_t out_len) {
    // libcrypto takes these as int, so larger values would be cut by the casts; zero iterations
    // are refused too.
    if (iterations == 0 || iterations > INT_MAX || password.size() > INT_MAX || salt.size() > INT_MAX ||
        out_len > INT_MAX)
        return false;
    // Only a return of 1 is success; after false, `out` holds no usable key.
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                             reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                             static_cast<int>(iterations), EVP_sha256(), static_cast<int>(out_len), out) == 1;
}

void secure_zero(void* p, std::size_t n) {
    // Unlike a plain memset, OPENSSL_cleanse is not optimised away when the memory is not read
    // again.
    if (n) OPENSSL_cleanse(p, n);
}

}  // namespace plat
