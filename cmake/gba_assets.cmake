# add_gba_assets(<target> SOURCE <file.png|file.wav>... OUTPUT <name>
#                [OPTIONS <gba-assetconv options>...] [DEPENDS <files>...])
#
# Converts one picture or sound with gba-assetconv into <binary dir>/assets/<name>.cpp and
# <name>.h (several pictures of one height are joined side by side, the first on the left), adds both to <target> and puts <binary dir> on its include path, so that the code
# writes #include "assets/<name>.h". The OPTIONS name the arrays and their format, e.g.
#   OPTIONS --bitmap tumbler_splash_Bitmap --palette tumbler_splash_Palette
# (tools/assetconv/README.md lists them). A relative SOURCE is taken from the current source
# directory. The data is made again when the source file, a DEPENDS file (such as the picture
# named by --palette-from) or the converter changes; bad input stops the build with the
# converter's message.
#
# The converter is a host program: in the host build it is the gba-assetconv target; the
# project's cross build takes its path from GBA_ASSETCONV, which the host build passes in; a
# program's build that adds this repository builds it with the host tools
# (cmake/zozedo.cmake) unless GBA_ASSETCONV names one.
include_guard(GLOBAL)

# zozedo_host_tool(<out_command> <out_depends> <tool> <variable>): the path of the host program
# <tool> (gba-assetconv, gba-runner) and what a command that runs it depends on: the host build's
# target of that name; else the path in <variable> (GBA_ASSETCONV, GBA_RUNNER); else the program
# built by the zozedo_host_tools project (cmake/zozedo.cmake).
function(zozedo_host_tool out_command out_depends tool variable)
  get_property(built GLOBAL PROPERTY ZOZEDO_HOST_TOOL_${tool})
  if(TARGET ${tool})
    set(${out_command} $<TARGET_FILE:${tool}> PARENT_SCOPE)
    set(${out_depends} ${tool} PARENT_SCOPE)
  elseif(${variable})
    if(NOT EXISTS ${${variable}})
      message(FATAL_ERROR "${variable} is ${${variable}}, which does not exist")
    endif()
    set(${out_command} ${${variable}} PARENT_SCOPE)
    set(${out_depends} ${${variable}} PARENT_SCOPE)
  elseif(built)
    set(${out_command} ${built} PARENT_SCOPE)
    set(${out_depends} ${built} zozedo_host_tools PARENT_SCOPE)
  else()
    message(FATAL_ERROR "${tool} is unknown. The host build builds it and passes "
                        "-D${variable}=<its path> to the cross build: configure and build the "
                        "top-level project (./tumbler build) rather than the cross build alone.")
  endif()
endfunction()

function(add_gba_assets target)
  cmake_parse_arguments(ARG "" "OUTPUT" "SOURCE;OPTIONS;DEPENDS" ${ARGN})
  if(NOT ARG_SOURCE OR NOT ARG_OUTPUT OR ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_gba_assets(${target}): usage: add_gba_assets(<target> SOURCE <file>... "
                        "OUTPUT <name> [OPTIONS <converter options>...] [DEPENDS <files>...])")
  endif()
  zozedo_host_tool(converter converter_dependency gba-assetconv GBA_ASSETCONV)
  set(sources)
  foreach(source IN LISTS ARG_SOURCE)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    list(APPEND sources ${source})
  endforeach()
  list(JOIN sources " + " shown_sources)
  set(base ${CMAKE_CURRENT_BINARY_DIR}/assets/${ARG_OUTPUT})
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/assets)
  add_custom_command(
    OUTPUT ${base}.cpp ${base}.h
    COMMAND ${converter} ${sources} -o ${base} ${ARG_OPTIONS}
    DEPENDS ${sources} ${ARG_DEPENDS} ${converter_dependency}
    COMMENT "Converting ${shown_sources} into assets/${ARG_OUTPUT}"
    VERBATIM)
  target_sources(${target} PRIVATE ${base}.cpp ${base}.h)
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
