# The cross build: every GBA image of the project.
include(${CMAKE_CURRENT_LIST_DIR}/gba.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/gba_assets.cmake)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
endif()
set(CMAKE_C_FLAGS_RELEASE "-O2")
set(CMAKE_CXX_FLAGS_RELEASE "-O2")

set(GBA_OUTPUT_DIR ${CMAKE_BINARY_DIR} CACHE PATH "Where the shipped image is written")
set(GBA_LINKER_SCRIPT ${PROJECT_SOURCE_DIR}/library/start/gba.ld)

# ARM7TDMI, Thumb by default; code placed in internal work RAM is compiled as ARM where declared.
add_compile_options(
  -mcpu=arm7tdmi -mthumb -mthumb-interwork
  -ffunction-sections -fdata-sections
  -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=
  -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion
  $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions>
  $<$<COMPILE_LANGUAGE:CXX>:-fno-rtti>
  $<$<COMPILE_LANGUAGE:CXX>:-fno-threadsafe-statics>
  $<$<COMPILE_LANGUAGE:CXX>:-fno-use-cxa-atexit>)
if(TUMBLER_WERROR)
  add_compile_options($<$<NOT:$<COMPILE_LANGUAGE:ASM>>:-Werror>)
endif()
add_link_options(
  -mcpu=arm7tdmi -mthumb -mthumb-interwork
  -nostartfiles -specs=nano.specs
  -Wl,--gc-sections -Wl,--no-warn-rwx-segments)

add_subdirectory(library)
add_subdirectory(debug)
add_subdirectory(extensions)
add_subdirectory(app)
add_subdirectory(examples)
add_subdirectory(tests/target)
add_subdirectory(tests/e2e/images)
add_subdirectory(bench)
