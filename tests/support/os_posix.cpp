#include "support/os.h"

#include <cstdlib>

#include <unistd.h>

namespace test::os {

void set_env(const std::string& name, const std::optional<std::string>& value) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
}

long process_id() { return static_cast<long>(::getpid()); }

}  // namespace test::os
