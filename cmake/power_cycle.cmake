# Runs an on-target test image twice with one save file, as a console switched off and on again:
# the first run must start from erased save memory, the second must find what the first stored.
#   cmake -DRUNNER=... -DIMAGE=... -DSAVE=... -P power_cycle.cmake
file(REMOVE ${SAVE})
foreach(run 1 2)
  execute_process(
    COMMAND ${RUNNER} ${IMAGE} --until-done --max-frames 600 --save ${SAVE}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
  message("${out}${err}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "power-on ${run} failed")
  endif()
  if(NOT out MATCHES "power-on ${run}:")
    message(FATAL_ERROR "power-on ${run} did not see the save memory it should")
  endif()
endforeach()
