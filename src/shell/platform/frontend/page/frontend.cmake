# The page: the game compiled by emscripten into a page. The program
# (douding.js and douding.wasm) and the page's files (web/ and xterm.js
# from its npm package) are put together in one static folder, build/web.
douding_frontend_runs_on(web)
set(DOUDING_WEB_SITE "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page is put together")
set(DOUDING_XTERM "${DOUDING_WEB_PAGE}/node_modules/@xterm/xterm")
if(NOT EXISTS "${DOUDING_XTERM}/lib/xterm.js")
  message(FATAL_ERROR "xterm.js is missing: run `npm ci` in ${DOUDING_WEB_PAGE}")
endif()

# The program is made after this file (by the top CMakeLists): its link
# options and the page around it are settled at the end.
function(douding_page_program)
  set_target_properties(douding PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${DOUDING_WEB_SITE})
  target_link_options(douding PRIVATE
    -fexceptions
    # The game blocks (waits for keys, sleeps) as on a terminal; asyncify
    # lets it do so on the page's one thread.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web -sFORCE_FILESYSTEM=1
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    --pre-js ${DOUDING_WEB_PAGE}/pre.js
    # The game's clock is the page's, which a hidden tab can hold still.
    --js-library ${DOUDING_WEB_PAGE}/clock.js
    --embed-file ${CMAKE_SOURCE_DIR}/strings@/opt/douding/strings)
  set_property(TARGET douding APPEND PROPERTY LINK_DEPENDS ${DOUDING_WEB_PAGE}/pre.js ${DOUDING_WEB_PAGE}/clock.js
               ${CMAKE_SOURCE_DIR}/strings/notice1.bqz ${CMAKE_SOURCE_DIR}/strings/notice2.bqz)

  # The page's panel and manifest name the release.
  set(out "")
  # The page's files, listed once in web/site.json (build_site.js reads it too).
  file(READ ${DOUDING_WEB_PAGE}/site.json site_json)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DOUDING_WEB_PAGE}/site.json)
  string(JSON n LENGTH "${site_json}" files)
  math(EXPR last "${n} - 1")
  foreach(i RANGE ${last})
    string(JSON from MEMBER "${site_json}" files ${i})
    string(JSON to GET "${site_json}" files "${from}")
    if(from STREQUAL "index.html" OR from STREQUAL "manifest.webmanifest")
      add_custom_command(OUTPUT ${DOUDING_WEB_SITE}/${to}
        COMMAND ${CMAKE_COMMAND} -DIN=${DOUDING_WEB_PAGE}/${from} -DOUT=${DOUDING_WEB_SITE}/${to}
                -DVERSION_H=${CMAKE_BINARY_DIR}/generated/version.h -P ${CMAKE_SOURCE_DIR}/packaging/web_version.cmake
        DEPENDS ${DOUDING_WEB_PAGE}/${from} ${CMAKE_BINARY_DIR}/generated/version.h ${CMAKE_SOURCE_DIR}/packaging/web_version.cmake)
    else()
      add_custom_command(OUTPUT ${DOUDING_WEB_SITE}/${to}
        COMMAND ${CMAKE_COMMAND} -E copy ${DOUDING_WEB_PAGE}/${from} ${DOUDING_WEB_SITE}/${to}
        DEPENDS ${DOUDING_WEB_PAGE}/${from})
    endif()
    list(APPEND out ${DOUDING_WEB_SITE}/${to})
  endforeach()
  string(JSON n LENGTH "${site_json}" page)
  math(EXPR last "${n} - 1")
  set(parts)
  foreach(i RANGE ${last})
    string(JSON part GET "${site_json}" page ${i})
    list(APPEND parts ${DOUDING_WEB_PAGE}/${part})
  endforeach()
  add_custom_command(OUTPUT ${DOUDING_WEB_SITE}/page.js
    COMMAND node ${DOUDING_WEB_PAGE}/bundle.js ${DOUDING_WEB_SITE}/page.js ${parts}
    DEPENDS ${parts} ${DOUDING_WEB_PAGE}/bundle.js ${DOUDING_WEB_PAGE}/site.json VERBATIM)
  list(APPEND out ${DOUDING_WEB_SITE}/page.js)
  add_custom_target(douding_page ALL DEPENDS ${out})
  add_dependencies(douding_page douding_version)
  add_dependencies(douding douding_page)
  # The service worker names every file of this build with its hash: made
  # after the program and the page's files are in place.
  add_custom_command(OUTPUT ${DOUDING_WEB_SITE}/sw.js
    COMMAND node ${DOUDING_WEB_PAGE}/build_site.js ${DOUDING_WEB_SITE}
    DEPENDS ${out} douding ${DOUDING_WEB_PAGE}/sw.js ${DOUDING_WEB_PAGE}/build_site.js ${DOUDING_WEB_PAGE}/site.json
    VERBATIM)
  add_custom_target(douding_offline ALL DEPENDS ${DOUDING_WEB_SITE}/sw.js)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL douding_page_program)
