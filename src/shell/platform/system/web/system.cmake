# The web system's services: the browser's (emscripten), for the page and
# for the same program under node.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "DOUDING_SYSTEM=web: the target is not emscripten")
endif()
# The page's files (web/ at the top), and node's prelude beside them.
set(DOUDING_WEB_PAGE "${CMAKE_SOURCE_DIR}/web")

# The game's stops are exceptions; emscripten leaves them out unless asked.
# (Its GBK literals: emscripten's clang has no -fexec-charset, so the top
# CMakeLists compiles the game from copies that spell them as escapes.)
target_compile_options(douding_core PUBLIC -fexceptions)

# emcc's optimizer needs acorn, which Debian keeps in its own node folder
# that the node on PATH may not search: every link is told where it is.
set(DOUDING_NODE_PATH "$ENV{NODE_PATH}")
if(EXISTS /usr/share/nodejs/acorn)
  set(DOUDING_NODE_PATH "/usr/share/nodejs")
endif()

# The programs are made after this file (by the top CMakeLists): their link
# options are settled at the end.
function(douding_web_node)
  if(DOUDING_NODE_PATH)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=${DOUDING_NODE_PATH}")
  endif()
  # The same program under node, for replaying scripts through the page's
  # code (tests/web/same_transcripts.py); not part of the page.
  add_executable(douding_node ${DOUDING_PROGRAM_SOURCES} ${DOUDING_SYSTEM_DIR}/node/entry.cpp)
  target_link_libraries(douding_node PRIVATE douding_core)
  set_target_properties(douding_node PROPERTIES OUTPUT_NAME douding-node SUFFIX ".js")
  target_link_options(douding_node PRIVATE -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free --pre-js ${DOUDING_WEB_PAGE}/node_pre.js)
  set_property(TARGET douding_node APPEND PROPERTY LINK_DEPENDS ${DOUDING_WEB_PAGE}/node_pre.js)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL douding_web_node)
