// The backend's part of gbk.h: one character at a time, through the
// system's own converter. Everything around it (cut characters, broken
// sequences, paths) is shared by every build, in gbk.cpp.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Appends the UTF-8 of one whole GB18030 character of 2 or 4 bytes to
// `out`. False (and nothing appended) when the system cannot convert it.
bool gb_char_to_utf8(std::string_view gb, std::string& out);

// Appends the GB18030 of one whole UTF-8 character of 2 to 4 bytes to
// `out`. False (and nothing appended) when it has no GB18030 form here.
bool utf8_char_to_gb(std::string_view utf8, std::string& out);

}  // namespace plat
