# The library for a program's own cross build, which has added this repository with
# add_subdirectory: the library's targets (zozedo, mbv2lib, zozedo_extensions, gba_start and the
# platform targets of platform.cmake, also under the names zozedo::zozedo, zozedo::mbv2lib,
# zozedo::extensions), add_gba_image(), add_gba_run() and add_gba_assets(). The host programs
# those functions run (the asset converter and the emulator runner) are built from this
# repository with the host compiler, unless GBA_ASSETCONV and GBA_RUNNER name built ones.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "arm")
  message(FATAL_ERROR
    "The zozedo library builds with the arm-none-eabi toolchain, and this build compiles with "
    "${CMAKE_CXX_COMPILER} for ${CMAKE_SYSTEM_PROCESSOR}. Set CMAKE_TOOLCHAIN_FILE to "
    "${CMAKE_CURRENT_LIST_DIR}/arm-none-eabi.cmake before your project() (or pass "
    "-DCMAKE_TOOLCHAIN_FILE=... to a fresh build folder).")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/gba.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/platform.cmake)

set(GBA_ASSETCONV "" CACHE FILEPATH "A built gba-assetconv (empty: built from this repository)")
set(GBA_RUNNER "" CACHE FILEPATH "A built gba-runner (empty: built from this repository)")
if(NOT GBA_ASSETCONV OR NOT GBA_RUNNER)
  include(ExternalProject)
  set(tools_dir ${CMAKE_CURRENT_BINARY_DIR}/host_tools)
  ExternalProject_Add(zozedo_host_tools
    SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}
    BINARY_DIR ${tools_dir}
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    # The host compiler: no toolchain file, not even one named in the environment.
    CMAKE_ARGS -DZOZEDO_HOST_TOOLS=ON -DCMAKE_TOOLCHAIN_FILE=
    BUILD_BYPRODUCTS ${tools_dir}/tools/assetconv/gba-assetconv ${tools_dir}/tools/runner/gba-runner
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)
  set_property(GLOBAL PROPERTY ZOZEDO_HOST_TOOL_gba-assetconv
    ${tools_dir}/tools/assetconv/gba-assetconv)
  set_property(GLOBAL PROPERTY ZOZEDO_HOST_TOOL_gba-runner ${tools_dir}/tools/runner/gba-runner)
endif()

add_subdirectory(library)
add_subdirectory(debug)
add_subdirectory(extensions)

# An unset build type would compile the library without optimisation: slow, and its fast-RAM code
# might not fit internal work RAM.
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  foreach(target zozedo mbv2lib zozedo_extensions gba_start)
    target_compile_options(${target} PRIVATE -O2)
  endforeach()
endif()

add_library(zozedo::zozedo ALIAS zozedo)
add_library(zozedo::mbv2lib ALIAS mbv2lib)
add_library(zozedo::extensions ALIAS zozedo_extensions)
