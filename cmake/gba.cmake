# add_gba_image(<name> SOURCES <files...> [LIBRARIES <targets...>] [OUTPUT_DIRECTORY <dir>])
#
# Declares a multiboot image: <name>.elf linked at 0x02000000 with the project's start-up code and
# link layout, and <name>.mb, the raw image that a multiboot loader or the emulator takes.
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
  if(NOT ARG_OUTPUT_DIRECTORY)
    set(ARG_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE gba_start ${ARG_LIBRARIES})
  gba_fast_ram(${name})
  set_target_properties(${name} PROPERTIES
    SUFFIX ".elf"
    RUNTIME_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
  target_link_options(${name} PRIVATE
    -T${GBA_LINKER_SCRIPT}
    -L${PROJECT_SOURCE_DIR}/library/hw
    -Wl,-Map=${ARG_OUTPUT_DIRECTORY}/${name}.map)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS
    ${GBA_LINKER_SCRIPT} ${PROJECT_SOURCE_DIR}/library/hw/memory_map.ld)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${name}> ${ARG_OUTPUT_DIRECTORY}/${name}.mb
    COMMAND ${CMAKE_COMMAND} -DIMAGE=${ARG_OUTPUT_DIRECTORY}/${name}.mb -P ${PROJECT_SOURCE_DIR}/cmake/check_image.cmake
    BYPRODUCTS ${ARG_OUTPUT_DIRECTORY}/${name}.mb
    VERBATIM)
endfunction()
