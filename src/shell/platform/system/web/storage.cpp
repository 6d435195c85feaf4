#include "shell/platform/system/web/storage.h"

#include <emscripten.h>

EM_ASYNC_JS(int, dd_persist, (), { return (await douding.persist()) ? 1 : 0; });

EM_JS(void, dd_file_read, (const char* path), {
    if (douding.fileRead) douding.fileRead(UTF8ToString(path));
});

namespace plat::web {

bool persist() { return dd_persist() != 0; }

void file_read(const std::filesystem::path& path) {
    // The game reads below its folder by relative paths; the page knows it
    // by its absolute one.
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (!ec) dd_file_read(full.lexically_normal().c_str());
}

}  // namespace plat::web
