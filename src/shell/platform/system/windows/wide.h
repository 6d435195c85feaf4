// UTF-8 <-> UTF-16, the Windows API's own form of text.
#pragma once

#include <string>
#include <string_view>

namespace plat::win {

// Invalid input becomes U+FFFD either way.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace plat::win
