# The host programs alone, for a program's build on the library (cmake/zozedo.cmake builds this
# project with the host compiler): the asset converter gba-assetconv and the emulator runner
# gba-runner, without their tests.
include(${CMAKE_CURRENT_LIST_DIR}/language.cmake)
tumbler_language(Release)
set(BUILD_TESTING OFF)
set(HOST_WARNINGS -Wall -Wextra -Wshadow)

add_subdirectory(tools/assetconv)
add_subdirectory(tools/runner)
