# The host build: tools, host unit tests, end-to-end tests, and the cross build of the images.
include(ExternalProject)

include(${CMAKE_CURRENT_LIST_DIR}/language.cmake)
tumbler_language(RelWithDebInfo)

set(HOST_WARNINGS -Wall -Wextra -Wshadow)
if(TUMBLER_WERROR)
  list(APPEND HOST_WARNINGS -Werror)
endif()
set(SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

find_package(GTest REQUIRED)
enable_testing()

# The asset converter runs in the cross build, so it is built first and its path passed in.
add_subdirectory(tools/assetconv)
include(${PROJECT_SOURCE_DIR}/cmake/gba_assets.cmake)

# The images, built by the cross toolchain into build/gba; the shipped image lands in build/.
set(GBA_BUILD_DIR ${CMAKE_BINARY_DIR}/gba)
ExternalProject_Add(gba_images
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${GBA_BUILD_DIR}
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_ARGS
    -DGBA_TARGET_BUILD=ON
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/arm-none-eabi.cmake
    -DGBA_OUTPUT_DIR=${CMAKE_BINARY_DIR}
    -DTUMBLER_WERROR=${TUMBLER_WERROR}
    -DGBA_ASSETCONV=$<TARGET_FILE:gba-assetconv>
  DEPENDS gba-assetconv
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON
  STEP_TARGETS configure)
set(GBA_IMAGE ${CMAKE_BINARY_DIR}/gba_tumbler.mb)

add_subdirectory(tools/runner)
add_subdirectory(debug)
add_subdirectory(tools/tumbler)
add_subdirectory(tools/docs)
add_subdirectory(tools/screentext)
add_subdirectory(tests/host)
add_subdirectory(tests/e2e)

# Each on-target test image runs in the emulator until it prints its "N passed, N failed" line.
file(GLOB TARGET_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/target/*_test.cpp)
foreach(source ${TARGET_TESTS})
  get_filename_component(name ${source} NAME_WE)
  add_test(NAME target.${name}
    COMMAND gba-runner ${GBA_BUILD_DIR}/tests/target/${name}.mb --until-done --max-frames 36000)
  set_tests_properties(target.${name} PROPERTIES LABELS target)
endforeach()

# Save memory across a power cycle: one image run twice with one save file.
add_test(NAME target.sram_power_cycle
  COMMAND ${CMAKE_COMMAND} -DRUNNER=$<TARGET_FILE:gba-runner>
    -DIMAGE=${GBA_BUILD_DIR}/tests/target/sram_power_cycle.mb
    -DSAVE=${CMAKE_CURRENT_BINARY_DIR}/sram_power_cycle.sav
    -P ${PROJECT_SOURCE_DIR}/cmake/power_cycle.cmake)
set_tests_properties(target.sram_power_cycle PROPERTIES LABELS target)

# Long runs of on-target tests, left out of ./tumbler test: ctest --test-dir build -L soak
add_test(NAME soak.int_load
  COMMAND gba-runner ${GBA_BUILD_DIR}/tests/target/int_load_soak.mb --until-done --max-frames 12000)
set_tests_properties(soak.int_load PROPERTIES LABELS soak)
