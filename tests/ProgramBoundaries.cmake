# The program keeps to the library's public side: no file under app/ includes a private header
# (one under an internal/ folder), and the engine, as its test program links it, needs no more of
# Qt than Qt Core, nor does the program that runs the commands.
#
#   cmake -DSOURCE=<source tree> -DENGINE_TEST=<test program> -DPROGRAM=<program>
#         -DREADELF=<readelf> -P ProgramBoundaries.cmake
file(GLOB_RECURSE sources ${SOURCE}/app/*.cpp ${SOURCE}/app/*.h)
foreach(source IN LISTS sources)
  file(STRINGS ${source} private REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]*internal/")
  if(private)
    message(FATAL_ERROR "${source} includes a private header of the library: ${private}")
  endif()
endforeach()
# The program that a terminal starts runs its commands without loading the window's libraries.
foreach(binary ${ENGINE_TEST} ${PROGRAM})
  execute_process(COMMAND ${READELF} -d ${binary} OUTPUT_VARIABLE needed RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT needed MATCHES "libQt6Core")
    message(FATAL_ERROR "cannot read the libraries of ${binary}")
  endif()
  if(needed MATCHES "libQt6(Gui|Widgets|DBus|Network)")
    message(FATAL_ERROR "${binary} links more than Qt Core:\n${needed}")
  endif()
endforeach()
