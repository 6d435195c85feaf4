// Random bytes from the browser's cryptographic source.
#include "shell/platform/random.h"

#include <emscripten.h>

EM_JS(int, dd_random, (unsigned char* buf, int n), {
    try {
        // getRandomValues takes at most 65536 bytes a call.
        for (let at = 0; at < n; at += 65536)
            crypto.getRandomValues(HEAPU8.subarray(buf + at, buf + Math.min(n, at + 65536)));
        return 1;
    } catch (e) {
        return 0;
    }
});

namespace plat {

bool random_bytes(void* buf, std::size_t n) {
    if (n == 0) return true;
    return dd_random(static_cast<unsigned char*>(buf), static_cast<int>(n)) == 1;
}

}  // namespace plat
