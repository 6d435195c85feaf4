// Any bytes as terminal input, cut at any point and with any arrival times:
// the key parser never crashes and never invents held keys it cannot name.
#include <cstddef>
#include <cstdint>

#include "shell/platform/keyparse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    keyparse_fuzz(data, size);
    return 0;
}
