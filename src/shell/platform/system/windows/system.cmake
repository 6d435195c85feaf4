# The Windows system's services.
if(NOT WIN32)
  message(FATAL_ERROR "DOUDING_SYSTEM=windows: the target is not Windows")
endif()

# What they link: only system DLLs (CNG for hashing and random bytes,
# WinHTTP, the shell's folders and browser).
target_link_libraries(douding_core PUBLIC bcrypt winhttp shell32 ole32 uuid)
target_compile_definitions(douding_core PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
# The program's entry is wmain (entry.cpp); the program target is made
# after this file is read.
cmake_language(DEFER CALL target_link_options douding PRIVATE -municode)
