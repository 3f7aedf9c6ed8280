# The platform targets of the cross build: what every object of an image is compiled and linked
# with, carried by targets rather than set per directory, so that a program that adds this
# repository gets them by linking the library.
#
#   zozedo::platform  ARM7TDMI, Thumb by default with interworking (ARM for `*.iwram.cpp` files,
#                     see gba_fast_ram), C++ without exceptions, RTTI or guarded statics, one
#                     section a function for the linker's garbage collection, newlib-nano, no
#                     host start files, and the link layout: library/start/gba.ld with the memory
#                     map of library/hw. The library's targets link it PUBLIC; add_gba_image links
#                     it into every image.
#   zozedo::warnings  the library's warning set (with -Werror when ZOZEDO_WERROR is on), PRIVATE to
#                     the library's own targets; link it to a program's targets to hold them to it.
include_guard(GLOBAL)

get_filename_component(ZOZEDO_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(ZOZEDO_LINKER_SCRIPT ${ZOZEDO_SOURCE_DIR}/library/start/gba.ld)
set(ZOZEDO_MEMORY_MAP ${ZOZEDO_SOURCE_DIR}/library/hw/memory_map.ld)

set(ZOZEDO_CPU_OPTIONS -mcpu=arm7tdmi -mthumb -mthumb-interwork)

add_library(zozedo_platform INTERFACE)
add_library(zozedo::platform ALIAS zozedo_platform)
target_compile_features(zozedo_platform INTERFACE cxx_std_20)
target_compile_options(zozedo_platform INTERFACE
  ${ZOZEDO_CPU_OPTIONS}
  -ffunction-sections -fdata-sections
  # Assertion reports name the library's files from the repository's root (library/bg.cpp).
  -fmacro-prefix-map=${ZOZEDO_SOURCE_DIR}/=
  $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions>
  $<$<COMPILE_LANGUAGE:CXX>:-fno-rtti>
  $<$<COMPILE_LANGUAGE:CXX>:-fno-threadsafe-statics>
  $<$<COMPILE_LANGUAGE:CXX>:-fno-use-cxa-atexit>)
target_link_options(zozedo_platform INTERFACE
  ${ZOZEDO_CPU_OPTIONS}
  -nostartfiles -specs=nano.specs
  -Wl,--gc-sections -Wl,--no-warn-rwx-segments
  -T${ZOZEDO_LINKER_SCRIPT} -L${ZOZEDO_SOURCE_DIR}/library/hw)
set_property(TARGET zozedo_platform PROPERTY INTERFACE_LINK_DEPENDS
  ${ZOZEDO_LINKER_SCRIPT} ${ZOZEDO_MEMORY_MAP})

option(ZOZEDO_WERROR "Treat warnings in the library's own code as errors" OFF)
add_library(zozedo_warnings INTERFACE)
add_library(zozedo::warnings ALIAS zozedo_warnings)
target_compile_options(zozedo_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion
  $<$<AND:$<BOOL:${ZOZEDO_WERROR}>,$<NOT:$<COMPILE_LANGUAGE:ASM>>>:-Werror>)
