# The Windows build's own tests, and the wine fixture around every test.

target_sources(douding_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/keys_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/services_test.cpp)
target_link_libraries(douding_tests PRIVATE ws2_32)

# The console's capture-pane, for the real-console test.
add_executable(screen_reader ${CMAKE_CURRENT_SOURCE_DIR}/windows/screen_reader.cpp)
target_link_options(screen_reader PRIVATE -municode)

find_program(XVFB_PROGRAM Xvfb)
find_program(XDOTOOL_PROGRAM xdotool)
if(XVFB_PROGRAM AND XDOTOOL_PROGRAM)
  add_test(NAME wine.console
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/windows/wineconsole_test.py
                   ${DOUDING_WINE_RUN} ${DOUDING_WINE_PREFIX} $<TARGET_FILE:douding> $<TARGET_FILE:screen_reader>
                   ${CMAKE_SOURCE_DIR}/strings $<$<BOOL:${DOUDING_COMPARE_NATIVE}>:${DOUDING_NATIVE_DIR}/douding>)
  # Real keys in real time on a real console window: alone on the machine.
  set_tests_properties(wine.console PROPERTIES LABELS slow RUN_SERIAL TRUE TIMEOUT 240)
endif()

if(DOUDING_COMPARE_NATIVE)
  add_test(NAME wine.accounts_move
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/windows/accounts_test.py
                   ${DOUDING_WINE_RUN} ${DOUDING_WINE_PREFIX} $<TARGET_FILE:douding> ${DOUDING_NATIVE_DIR}/douding
                   ${CMAKE_SOURCE_DIR}/strings)
endif()

set_tests_properties(docs.examples PROPERTIES ENVIRONMENT "DOUDING_EMULATOR=${DOUDING_WINE_RUN} ${DOUDING_WINE_PREFIX}")

# wine's console in a plain terminal (tmux): every screen shows, and a
# refused start keeps its message until a key.
find_program(TMUX_PROGRAM tmux)
if(TMUX_PROGRAM)
  add_test(NAME wine.terminal
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_terminal_test.py
                   ${DOUDING_WINE_RUN} ${DOUDING_WINE_PREFIX} $<TARGET_FILE:douding> ${CMAKE_SOURCE_DIR})
  set_tests_properties(wine.terminal PROPERTIES LABELS slow COST 1000 TIMEOUT 300)
endif()

get_property(DOUDING_ALL_TESTS DIRECTORY PROPERTY TESTS)
set_tests_properties(${DOUDING_ALL_TESTS} PROPERTIES FIXTURES_REQUIRED wine)
add_test(NAME wine.start COMMAND ${DOUDING_WINE_RUN} ${DOUDING_WINE_PREFIX} --server-start)
add_test(NAME wine.stop COMMAND ${DOUDING_WINE_RUN} ${DOUDING_WINE_PREFIX} --server-stop)
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
