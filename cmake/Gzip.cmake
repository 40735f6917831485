# vuvavir_gzip(TARGET INPUT OUTPUT): OUTPUT is INPUT compressed as Debian wants manual pages and
# changelogs: at the highest level, without the name and time of the input, so that the same
# input gives the same bytes. TARGET, built by default, makes it.
find_program(VUVAVIR_GZIP gzip REQUIRED)
function(vuvavir_gzip target input output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${VUVAVIR_GZIP} -9 -n -c ${input} > ${output}
    DEPENDS ${input} VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
