# What the POSIX backend links: libcrypto for PBKDF2, iconv for GBK (part of
# the C library on glibc, a library of its own elsewhere).
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(Iconv REQUIRED)
target_link_libraries(douding_core PUBLIC OpenSSL::Crypto Iconv::Iconv)
