// Random bytes from the system's CNG source.
#include <windows.h>
#include <bcrypt.h>

#include "shell/platform/random.h"

namespace plat {

bool random_bytes(void* buf, std::size_t n) {
    return BCryptGenRandom(nullptr, static_cast<PUCHAR>(buf), static_cast<ULONG>(n),
                           BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

}  // namespace plat
