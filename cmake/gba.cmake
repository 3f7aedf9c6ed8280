# add_gba_image(<name> SOURCES <files...> [LIBRARIES <targets...>] [OUTPUT_DIRECTORY <dir>])
#
# Declares a multiboot image: <name>.elf linked at 0x02000000 with the library's start-up code
# (gba_start) and link layout (zozedo::platform), and <name>.mb, the raw image that a multiboot
# loader or the emulator takes, written beside it (by default in the current binary directory).
# The build fails when <name>.mb is over the 256 KiB that the multiboot loader copies.
#
# add_gba_run(<name> <image> [<gba-runner options>...])
#
# A target <name> that builds the image <image> (made by add_gba_image) and plays it headless in
# the emulator runner with the options given, in the current binary directory, e.g.
#   add_gba_run(run my_game --frames 600 --shot last:screen.png --gif run.gif)
# The runner is the gba-runner target where the host build makes it, else GBA_RUNNER or the one
# built with the host tools (cmake/zozedo.cmake).
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/gba_assets.cmake)

# gba_fast_ram(<target>): every `*.iwram.cpp` source of <target> is compiled as ARM with long
# calls; the link layout places the code of such files in fast internal work RAM. This is the one
# way code is put in fast RAM.
function(gba_fast_ram target)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    if(source MATCHES "\\.iwram\\.cpp$")
      set_source_files_properties(${source} TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS "-marm;-mlong-calls")
    endif()
  endforeach()
endfunction()

function(add_gba_image name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIRECTORY" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT ARG_SOURCES OR ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_gba_image(${name}): usage: add_gba_image(<name> SOURCES <files...> "
                        "[LIBRARIES <targets...>] [OUTPUT_DIRECTORY <dir>])")
  endif()
  if(NOT ARG_OUTPUT_DIRECTORY)
    set(ARG_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE gba_start zozedo::platform ${ARG_LIBRARIES})
  gba_fast_ram(${name})
  set_target_properties(${name} PROPERTIES
    SUFFIX ".elf"
    RUNTIME_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY}
    GBA_IMAGE_FILE ${ARG_OUTPUT_DIRECTORY}/${name}.mb)
  target_link_options(${name} PRIVATE -Wl,-Map=${ARG_OUTPUT_DIRECTORY}/${name}.map)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${name}> ${ARG_OUTPUT_DIRECTORY}/${name}.mb
    COMMAND ${CMAKE_COMMAND} -DIMAGE=${ARG_OUTPUT_DIRECTORY}/${name}.mb
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_image.cmake
    BYPRODUCTS ${ARG_OUTPUT_DIRECTORY}/${name}.mb
    VERBATIM)
endfunction()

function(add_gba_run name image)
  zozedo_host_tool(runner depends gba-runner GBA_RUNNER)
  add_custom_target(${name}
    COMMAND ${runner} $<TARGET_PROPERTY:${image},GBA_IMAGE_FILE> ${ARGN}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    USES_TERMINAL
    VERBATIM)
  add_dependencies(${name} ${image})
  foreach(dependency ${depends})
    if(TARGET ${dependency})
      add_dependencies(${name} ${dependency})
    endif()
  endforeach()
endfunction()
