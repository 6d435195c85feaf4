# What the Windows backend links: only system DLLs (CNG for hashing and
# random bytes, WinHTTP, the shell's folders and browser, the message box,
# the millisecond timer, GDI to ask a font for its characters).
target_link_libraries(douding_core PUBLIC bcrypt winhttp shell32 ole32 uuid user32 gdi32 winmm)
target_compile_definitions(douding_core PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
# The program's entry is wmain (entry.cpp); the program target is made
# after this file is read.
cmake_language(DEFER CALL target_link_options douding PRIVATE -municode)
