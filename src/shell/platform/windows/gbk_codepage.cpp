// GBK one character at a time with the system's own tables: code page 54936
// (GB18030) where the system has it, else 936 (GBK), which gives the same
// characters for every two-byte code.
#include <windows.h>

#include "shell/platform/gbk_char.h"
#include "shell/platform/windows/wide.h"

namespace plat {

namespace {

UINT gb_code_page() {
    static const UINT cp = IsValidCodePage(54936) ? 54936 : 936;
    return cp;
}

}  // namespace

bool gb_char_to_utf8(std::string_view gb, std::string& out) {
    wchar_t w[4];
    int n = MultiByteToWideChar(gb_code_page(), MB_ERR_INVALID_CHARS, gb.data(), static_cast<int>(gb.size()), w, 4);
    if (n <= 0) return false;
    out += win::narrow(std::wstring_view(w, static_cast<std::size_t>(n)));
    return true;
}

bool utf8_char_to_gb(std::string_view utf8, std::string& out) {
    std::wstring w = win::widen(utf8);
    if (w.empty() || w == L"\xFFFD") return false;
    char buf[8];
    BOOL defaulted = FALSE;
    UINT cp = gb_code_page();
    // 54936 maps every code point and takes no default-character arguments.
    int n = cp == 54936 ? WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), buf, sizeof buf, nullptr, nullptr)
                        : WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, w.data(), static_cast<int>(w.size()), buf,
                                              sizeof buf, nullptr, &defaulted);
    if (n <= 0 || defaulted) return false;
    out.append(buf, static_cast<std::size_t>(n));
    return true;
}

}  // namespace plat
