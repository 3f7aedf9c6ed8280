# The host programs alone, for a program's build on the library (cmake/zozedo.cmake builds this
# project with the host compiler): the asset converter gba-assetconv and the emulator runner
# gba-runner, without their tests.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
endif()
set(BUILD_TESTING OFF)
set(HOST_WARNINGS -Wall -Wextra -Wshadow)

add_subdirectory(tools/assetconv)
add_subdirectory(tools/runner)
