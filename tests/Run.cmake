# run(COMMAND...): runs a command for a script test, failing the test with its output when it
# fails; what it printed is left in `output`.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}):\n${output}${error}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()
