# Each catalogue translates every text: lrelease reports the entries that are still unfinished and
# the texts that have no translation, and a catalogue with any of them fails.
file(MAKE_DIRECTORY ${OUT})
foreach(catalogue ${CATALOGUES})
  get_filename_component(name ${catalogue} NAME_WE)
  execute_process(COMMAND ${LRELEASE} ${catalogue} -qm ${OUT}/${name}.qm
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "lrelease fails on ${name}:\n${output}")
  endif()
  if(NOT output MATCHES "Generated [0-9]+ translation\\(s\\) \\([0-9]+ finished and 0 unfinished\\)")
    message(FATAL_ERROR "${name} has unfinished entries:\n${output}")
  endif()
  if(output MATCHES "untranslated")
    message(FATAL_ERROR "${name} has untranslated texts:\n${output}")
  endif()
endforeach()
