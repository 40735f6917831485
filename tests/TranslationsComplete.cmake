# Each catalogue translates every text of the sources: a copy of it is first brought up to date
# with the sources by lupdate (a text added to the code and not to the catalogue comes in
# unfinished), then lrelease reports the entries that are still unfinished and the texts that have
# no translation, and a catalogue with any of them fails.
file(MAKE_DIRECTORY ${OUT})
file(GLOB catalogues ${CATALOGUES}/*.ts)
if(NOT catalogues)
  message(FATAL_ERROR "no catalogue in ${CATALOGUES}")
endif()
foreach(catalogue ${catalogues})
  get_filename_component(name ${catalogue} NAME_WE)
  file(COPY ${catalogue} DESTINATION ${OUT})
  set(copy ${OUT}/${name}.ts)
  # English, the sources' language, holds only the plural forms of the texts with a count.
  set(only)
  if(name MATCHES "_en$")
    set(only -pluralonly)
  endif()
  execute_process(COMMAND ${LUPDATE} -silent -locations none -no-obsolete -source-language en
                          ${only} ${SOURCES} -ts ${copy}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "lupdate fails on ${name}:\n${output}")
  endif()
  execute_process(COMMAND ${LRELEASE} ${copy} -qm ${OUT}/${name}.qm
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
