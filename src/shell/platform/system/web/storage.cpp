#include "shell/platform/system/web/storage.h"

#include <emscripten.h>

EM_ASYNC_JS(int, dd_persist, (), { return (await douding.persist()) ? 1 : 0; });

namespace plat::web {

bool persist() { return dd_persist() != 0; }

}  // namespace plat::web
