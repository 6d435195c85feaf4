// What the POSIX entry point tells the places: the name the program was
// started by, for finding its folder where /proc cannot say.
#pragma once

namespace plat {

void remember_argv0(const char* argv0);

}  // namespace plat
