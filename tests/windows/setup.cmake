# The Windows build's tests run under wine (the toolchain file's emulator).
# Read before the test program is made: leaves out what tests POSIX itself.

# Tests of the POSIX backend itself, tests whose fixtures are POSIX things
# (named pipes, links to devices, child processes with limits, a Python
# helper or server, a POSIX shell) and the POSIX default home. The walkthroughs and the Windows
# tests below take their parts here.
list(FILTER DOUDING_TEST_SOURCES EXCLUDE REGEX "/posix_[^/]*\\.cpp$")
set(DOUDING_POSIX_ONLY_TESTS cli_test.cpp files_test.cpp account_login_test.cpp
    account_download_test.cpp account_password_test.cpp account_update_test.cpp home_test.cpp
    record_files_round_trip_test.cpp player_test.cpp)
foreach(t ${DOUDING_POSIX_ONLY_TESTS})
  list(REMOVE_ITEM DOUDING_TEST_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${t})
endforeach()
list(REMOVE_ITEM DOUDING_TEST_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/support/os_posix.cpp)
list(APPEND DOUDING_TEST_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/windows/os_windows.cpp)

# One wine prefix for the whole run, in the build tree, with a wineserver
# kept running from the first test to the last.
list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 DOUDING_WINE_RUN)
list(GET CMAKE_CROSSCOMPILING_EMULATOR 1 DOUDING_WINE_PREFIX)
set(DOUDING_DISCOVER_OPTIONS PROPERTIES FIXTURES_REQUIRED wine)

# The same walkthroughs from a native build of this source, for the
# byte-for-byte comparison of transcripts.
option(DOUDING_COMPARE_NATIVE "Compare every walkthrough's transcript with a native build's" ON)
set(DOUDING_WALK_OPTIONS --emulator ${DOUDING_WINE_RUN} --emulator ${DOUDING_WINE_PREFIX})
set(DOUDING_WALK_EMULATOR ${DOUDING_WALK_OPTIONS})
set(DOUDING_FIXTURE_OPTIONS ${DOUDING_WALK_OPTIONS})
if(DOUDING_COMPARE_NATIVE)
  include(ExternalProject)
  set(DOUDING_NATIVE_DIR ${CMAKE_BINARY_DIR}/native)
  ExternalProject_Add(douding_native
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${DOUDING_NATIVE_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DDOUDING_TESTS=OFF -DDOUDING_BENCH=OFF
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  list(APPEND DOUDING_WALK_OPTIONS --same-as ${DOUDING_NATIVE_DIR}/douding)
  list(APPEND DOUDING_FIXTURE_OPTIONS --same-as ${DOUDING_NATIVE_DIR}/douding)
endif()
