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
    share/icons/hicolor/scalable/apps/org.vuvavir.Vuvavir.svg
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
if(NOT desktop MATCHES "Exec=vuvavir" OR NOT desktop MATCHES "Icon=org.vuvavir.Vuvavir")
  message(FATAL_ERROR "the desktop entry does not name the program and its icon")
endif()
execute_process(COMMAND ${PREFIX}/bin/vuvavir --version OUTPUT_VARIABLE version RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT version MATCHES "^vuvavir ")
  message(FATAL_ERROR "the installed program does not run: ${status} ${version}")
endif()
file(REMOVE_RECURSE ${PREFIX})
