// Random bytes from the kernel.
#include <sys/random.h>

#include <fstream>

#include "shell/platform/random.h"

namespace plat {

bool random_bytes(void* buf, std::size_t n) {
    auto* p = static_cast<unsigned char*>(buf);
    // getentropy gives at most 256 bytes a call.
    std::size_t done = 0;
    while (done < n) {
        std::size_t chunk = n - done < 256 ? n - done : 256;
        if (getentropy(p + done, chunk) != 0) break;
        done += chunk;
    }
    if (done == n) return true;
    // Older kernels: the device.
    std::ifstream in("/dev/urandom", std::ios::binary);
    auto want = static_cast<std::streamsize>(n);
    return in.read(reinterpret_cast<char*>(p), want) && in.gcount() == want;
}

}  // namespace plat
