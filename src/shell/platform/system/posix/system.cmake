# The POSIX system's services.
if(WIN32 OR EMSCRIPTEN)
  message(FATAL_ERROR "DOUDING_SYSTEM=posix: the target is not a POSIX system")
endif()

# What they link: libcrypto for PBKDF2, iconv for GBK (part of the C library
# on glibc, a library of its own elsewhere).
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(Iconv REQUIRED)
target_link_libraries(douding_core PUBLIC OpenSSL::Crypto Iconv::Iconv)

# The no-replace rename without Linux's renameat2, as macOS and the BSDs
# build it; ON tests that path on Linux.
option(DOUDING_PORTABLE_RENAME "Build the portable no-replace rename even where renameat2 exists" OFF)
if(DOUDING_PORTABLE_RENAME)
  target_compile_definitions(douding_core PRIVATE DOUDING_PORTABLE_RENAME)
endif()
