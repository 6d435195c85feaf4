# The release archive for Windows: `cpack` in the build folder makes a ZIP
# that unpacks to one folder with douding.exe (no DLLs: linked statically,
# it needs only the system's own), the notice pages beside it and the README.
install(TARGETS douding RUNTIME DESTINATION . COMPONENT windows)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/strings/ DESTINATION strings COMPONENT windows)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION . COMPONENT windows)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME douding)
set(CPACK_PACKAGE_FILE_NAME douding-${PROJECT_VERSION}-windows-x64)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL windows)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
