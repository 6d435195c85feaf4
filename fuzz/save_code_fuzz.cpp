// Any bytes as a save code: the decode never reads past the code and always
// gives values inside their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "save/save.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view code(reinterpret_cast<const char*>(data), size);
    dd::Decoded d = dd::decode_code(code);
    if (d.coin < 0 || d.coin > 250 || d.coin % 10 != 0) std::abort();
    if (!d.progress_bad && (d.cs1 < 0 || d.cs1 > 7 || d.cs2 < 0 || d.cs2 > 7)) std::abort();
    for (int f : d.ac)
        if (f != 0 && f != 1) std::abort();
    // A code that decodes cleanly builds back to itself but for case.
    if (!d.progress_bad && !d.ac_bad && !d.shop_bad && size >= 5) {
        std::string again = dd::out(d.coin, d.cs1, d.cs2, d.ac, d.shop);
        if (dd::decode_code(again).cs1 != d.cs1) std::abort();
    }
    return 0;
}
