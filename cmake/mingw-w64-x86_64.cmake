# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix thread model:
# std::thread and <chrono> sleeps work). The .exe links statically, so it
# imports only system DLLs, and runs under wine for the tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DOUDING_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DOUDING_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DOUDING_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${DOUDING_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DOUDING_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Each function and datum in a section of its own, and the link keeps only
# those used: the static C++ library brings much the game never calls.
set(CMAKE_C_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--gc-sections")

# Every cross-built program (test discovery, ctest) runs through wine, in a
# prefix of the build tree's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run ${CMAKE_BINARY_DIR}/wineprefix)
