# The Windows exe's icon and version resource (windres from MinGW's binutils).
enable_language(RC)
set(DOUDING_ICON ${CMAKE_SOURCE_DIR}/packaging/icons/douding.ico)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/douding.rc.in ${CMAKE_BINARY_DIR}/generated/douding.rc @ONLY)
target_sources(douding PRIVATE ${CMAKE_BINARY_DIR}/generated/douding.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/generated/douding.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_BINARY_DIR}/generated/version.h;${DOUDING_ICON}")
target_include_directories(douding PRIVATE ${CMAKE_BINARY_DIR}/generated)
# The link writes no time into the exe's header: the same commit links the
# same bytes.
target_link_options(douding PRIVATE -Wl,--no-insert-timestamp)
