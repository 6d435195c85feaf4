// Password hashing with the system's CNG library (bcrypt.dll).
#include <windows.h>
#include <bcrypt.h>

#include "shell/platform/crypto.h"

namespace plat {

bool pbkdf2_sha256(std::string_view password, std::string_view salt, unsigned iterations, unsigned char* out,
                   std::size_t out_len) {
    BCRYPT_ALG_HANDLE alg = nullptr;
    // The derivation needs a keyed hash, so the provider is opened with the HMAC flag; a plain
    // SHA-256 handle would be refused.
    if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG) != 0)
        return false;
    // BCrypt takes non-const buffers but only reads them.
    auto* pw = reinterpret_cast<PUCHAR>(const_cast<char*>(password.data()));
    auto* sl = reinterpret_cast<PUCHAR>(const_cast<char*>(salt.data()));
    NTSTATUS st = BCryptDeriveKeyPBKDF2(alg, pw, static_cast<ULONG>(password.size()), sl,
                                        static_cast<ULONG>(salt.size()), iterations, out,
                                        static_cast<ULONG>(out_len), 0);
    // Closed before the status is looked at, so the handle is released whether the derivation
    // worked or not.
    BCryptCloseAlgorithmProvider(alg, 0);
    return st == 0;
}

void secure_zero(void* p, std::size_t n) {
    // Unlike memset, SecureZeroMemory is not optimised away when the buffer is never read again.
    if (n) SecureZeroMemory(p, n);
}

}  // namespace plat
