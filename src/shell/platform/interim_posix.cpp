// Interim: the terminal backend lands with its own work and replaces this.
#include "shell/platform/posix.h"

namespace plat {
std::unique_ptr<Console> make_posix_console() { throw Stop{2, "douding: the terminal backend is not built yet; use --script FILE"}; }
void posix_restore() {}
}  // namespace plat
