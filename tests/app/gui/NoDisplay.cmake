# Without a display the window is refused in one line, with status 1, rather than with Qt's abort:
# with no display in the environment, and with a platform named that cannot start. A platform that
# needs no display (offscreen) still starts the window, which runs until it is stopped.
#
#   cmake -DPROGRAM=<vuvavir> -DFOLDER=<a folder> -P NoDisplay.cmake
set(expected "vuvavir: the window needs a display and cannot open one here; the commands preview, check and apply work without one (see vuvavir --help).\n")
set(unset --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM)
foreach(case "none" "open" "xcb")
  set(args)
  set(platform)
  if(case STREQUAL "open")
    set(args open ${FOLDER})
  elseif(case STREQUAL "xcb")
    set(platform QT_QPA_PLATFORM=xcb)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${unset} ${platform} ${PROGRAM} ${args}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  if(NOT status EQUAL 1 OR NOT out STREQUAL "" OR NOT err STREQUAL expected)
    message(FATAL_ERROR "${case}: status ${status}, output \"${out}\", errors \"${err}\"")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${unset} QT_QPA_PLATFORM=offscreen ${PROGRAM}
                RESULT_VARIABLE status ERROR_VARIABLE err TIMEOUT 3)
if(NOT status MATCHES "timeout")
  message(FATAL_ERROR "offscreen: the window did not start (${status}): ${err}")
endif()
