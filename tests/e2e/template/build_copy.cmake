# Builds a copy of a program folder outside the repository with the two commands its README gives,
# as a person who copied it would, and keeps what the build made.
#   cmake -DSOURCE=<program folder> -DZOZEDO_DIR=<repository> -DASSETCONV=<gba-assetconv>
#         -DRUNNER=<gba-runner> -DGENERATOR=<generator> -DOUTPUT=<folder> -P build_copy.cmake
# The copy's build/ files <name>.mb, <name>.elf, screen.png and run.gif land in OUTPUT; the copy
# is removed afterwards. The host tools are the host build's, so that only the cross build runs.
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(temp_root "$ENV{TMPDIR}")
else()
  set(temp_root /tmp)
endif()
string(RANDOM LENGTH 12 suffix)
get_filename_component(name ${SOURCE} NAME)
set(copy ${temp_root}/zozedo-${name}-${suffix})
file(REMOVE_RECURSE ${copy} ${OUTPUT})
file(COPY ${SOURCE}/ DESTINATION ${copy} PATTERN build EXCLUDE)
file(MAKE_DIRECTORY ${OUTPUT})

function(step)
  string(REPLACE ";" " " shown "${ARGN}")
  message("${copy}$ ${shown}")
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${copy} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    file(REMOVE_RECURSE ${copy})
    message(FATAL_ERROR "failed (${result}): ${shown}")
  endif()
endfunction()

step(${CMAKE_COMMAND} -S . -B build -G ${GENERATOR} -DZOZEDO_DIR=${ZOZEDO_DIR}
     -DGBA_ASSETCONV=${ASSETCONV} -DGBA_RUNNER=${RUNNER})
step(${CMAKE_COMMAND} --build build --target run)

file(GLOB made ${copy}/build/*.mb ${copy}/build/*.elf ${copy}/build/*.png ${copy}/build/*.gif)
file(COPY ${made} DESTINATION ${OUTPUT})
file(REMOVE_RECURSE ${copy})
if(NOT made)
  message(FATAL_ERROR "the build of ${name} made no image")
endif()
