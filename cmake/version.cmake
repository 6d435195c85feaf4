# The release's version: the project's VERSION, and, for a build that is not
# of the release tag v<VERSION> itself, what `git describe` says about the
# commit (commits since the last release tag, the commit, -dirty for changes
# not committed). An archive made by `git archive` has no .git but carries
# cmake/describe.txt filled in by git (export-subst).
#   cmake -DSOURCE=DIR -DVERSION=X.Y.Z [-DOUT=FILE] -P cmake/version.cmake
# writes the header OUT (rewritten only when it changes), or prints the
# version when OUT is not given.
set(release ${VERSION})
set(describe "")
set(commit "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${SOURCE}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} describe --tags --match "v[0-9]*" --long --dirty --abbrev=10
                  OUTPUT_VARIABLE describe OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed)
    # No release tag yet: the commit alone.
    set(describe "")
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} describe --always --dirty --abbrev=10
                    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
elseif(EXISTS ${SOURCE}/cmake/describe.txt)
  file(STRINGS ${SOURCE}/cmake/describe.txt lines)
  foreach(l ${lines})
    if(l MATCHES "^describe=(v[0-9].*-[0-9]+-g[0-9a-f]+)$")
      set(describe ${CMAKE_MATCH_1})
    elseif(l MATCHES "^describe=(v[0-9][^-]*)$")
      set(describe "${CMAKE_MATCH_1}-0-g0")
    elseif(l MATCHES "^commit=([0-9a-f]+)$")
      set(commit ${CMAKE_MATCH_1})
    endif()
  endforeach()
endif()
if(describe MATCHES "^v(.*)-([0-9]+)-g([0-9a-f]+)(-dirty)?$")
  if(NOT (CMAKE_MATCH_1 STREQUAL VERSION AND CMAKE_MATCH_2 STREQUAL "0"))
    set(release "${VERSION}-${CMAKE_MATCH_2}-g${CMAKE_MATCH_3}")
  endif()
  string(APPEND release "${CMAKE_MATCH_4}")
elseif(commit MATCHES "^([0-9a-f]+)(-dirty)?$")
  set(release "${VERSION}-g${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
endif()
if(NOT DEFINED OUT)
  message("${release}")
  return()
endif()
string(REPLACE "." ";" parts "${VERSION}.0.0.0")
list(SUBLIST parts 0 4 parts)
string(REPLACE ";" "," numbers "${parts}")
file(CONFIGURE OUTPUT ${OUT} CONTENT "// Generated: the release this build is of.\n#pragma once\n#define DOUDING_RELEASE \"${release}\"\n#define DOUDING_RELEASE_NUMBERS ${numbers}\n" @ONLY)
