// Files are written whole: a temporary file beside the target, then a
// rename, so a crash never leaves a torn file behind.
#pragma once

#include <string>
#include <string_view>

namespace dd {

// Replaces `path` with `bytes`. False (and the old file untouched) when
// anything fails.
bool write_whole(const std::string& path, std::string_view bytes);

}  // namespace dd
