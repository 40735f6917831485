# Installs the build into a fresh prefix and checks that each installed piece is in its place and
# that the installed program runs.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(path
    bin/vuvavir
    share/applications/org.vuvavir.Vuvavir.desktop
    share/metainfo/org.vuvavir.Vuvavir.metainfo.xml
    share/icons/hicolor/scalable/apps/org.vuvavir.Vuvavir.svg
    share/man/man1/vuvavir.1.gz
    share/bash-completion/completions/vuvavir
    share/doc/vuvavir/copyright
    share/vuvavir/vuvavir.svg
    lib/cmake/Dunmarl/DunmarlConfig.cmake
    lib/pkgconfig/Dunmarl.pc
    include/Dunmarl/Dunmarl.h
    include/Dunmarl/Foundation+Vexmor/String.h)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "missing after install: ${path}")
  endif()
endforeach()
if(EXISTS ${PREFIX}/include/Dunmarl/Foundation+Vexmor/internal)
  message(FATAL_ERROR "private headers were installed")
endif()
file(READ ${PREFIX}/share/applications/org.vuvavir.Vuvavir.desktop desktop)
# The launcher passes what is dropped on it to the window, and the window, whose class is the
# application's name, is tied to it.
foreach(line "Exec=vuvavir open %F" "Icon=org.vuvavir.Vuvavir" "StartupWMClass=vuvavir")
  if(NOT desktop MATCHES "(^|\n)${line}\n")
    message(FATAL_ERROR "the desktop entry lacks the line ${line}")
  endif()
endforeach()
file(READ ${PREFIX}/share/man/man1/vuvavir.1.gz magic LIMIT 2 HEX)
if(NOT magic STREQUAL "1f8b")
  message(FATAL_ERROR "the manual page is not compressed with gzip")
endif()
execute_process(COMMAND ${PREFIX}/bin/vuvavir --version OUTPUT_VARIABLE version RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT version MATCHES "^vuvavir ")
  message(FATAL_ERROR "the installed program does not run: ${status} ${version}")
endif()
file(REMOVE_RECURSE ${PREFIX})
