# Installs the build into a fresh prefix and checks that each installed piece is in its place, that
# the installed program runs, that a program built with find_package(Dunmarl COMPONENTS Core)
# against the prefix, with the compiler's own C++ standard, links none of Qt's GUI, widget, D-Bus
# or network libraries, and that one built with pkg-config alone (no --static) links and runs.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(path
    bin/vuvavir
    libexec/vuvavir-window
    share/applications/org.vuvavir.Vuvavir.desktop
    share/metainfo/org.vuvavir.Vuvavir.metainfo.xml
    share/icons/hicolor/scalable/apps/org.vuvavir.Vuvavir.svg
    share/man/man1/vuvavir.1.gz
    share/bash-completion/completions/vuvavir
    share/doc/vuvavir/copyright
    share/vuvavir/vuvavir.svg
    share/vuvavir/translations/vuvavir_de.qm
    share/vuvavir/translations/vuvavir_fr.qm
    lib/cmake/Dunmarl/DunmarlConfig.cmake
    lib/cmake/Dunmarl/DunmarlTargets.cmake
    lib/pkgconfig/Dunmarl.pc
    include/Dunmarl/Dunmarl.h
    include/Dunmarl/Foundation+Vexmor/String.h)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "missing after install: ${path}")
  endif()
endforeach()
# Each component: its library, its CMake targets, its pkg-config file, its export header and one of
# its headers.
foreach(component_header
    Core:Foundation+Vexmor/Array.h Network:Download.h Gui:AppKit+Vexmor/Window.h)
  string(REPLACE ":" ";" pair ${component_header})
  list(GET pair 0 component)
  list(GET pair 1 header)
  foreach(path
      lib/libDunmarl${component}.a
      lib/cmake/Dunmarl/Dunmarl${component}Targets.cmake
      lib/pkgconfig/Dunmarl${component}.pc
      include/Dunmarl/${component}Export.h
      include/Dunmarl/${header})
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "missing after install: ${path}")
  endif()
endforeach()
endforeach()
if(EXISTS ${PREFIX}/include/Dunmarl/Foundation+Vexmor/internal OR EXISTS ${PREFIX}/include/Dunmarl/internal)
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
# It finds its catalogues where they were installed.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LC_ALL --unset=LC_MESSAGES --unset=LANGUAGE
                        LANG=de_DE.UTF-8 ${PREFIX}/bin/vuvavir frobnicate
                ERROR_VARIABLE said RESULT_VARIABLE status)
if(NOT status EQUAL 2 OR NOT said MATCHES "^vuvavir: unbekannter Befehl frobnicate\n")
  message(FATAL_ERROR "the installed program does not speak German: ${status} ${said}")
endif()

# A program on the core alone; the sanitizer build's archives would need the sanitizers linked in.
if(NOT SANITIZE)
  set(consumer ${PREFIX}-consumer)
  file(REMOVE_RECURSE ${consumer})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/tests/consumer -B ${consumer} -G ${GENERATOR}
                          -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${PREFIX}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${consumer}
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  endif()
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "a program on Dunmarl::Core does not build:\n${output}")
  endif()
  execute_process(COMMAND ${READELF} -d ${consumer}/consumer OUTPUT_VARIABLE needed)
  if(needed MATCHES "libQt6(Gui|Widgets|DBus|Network)")
    message(FATAL_ERROR "a program on Dunmarl::Core links more than Qt Core:\n${needed}")
  endif()
  execute_process(COMMAND ${consumer}/consumer RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the program on Dunmarl::Core fails: ${status}")
  endif()
  file(REMOVE_RECURSE ${consumer})

  # The pkg-config files name the prefix they were installed to, and their plain lines link.
  file(READ ${PREFIX}/lib/pkgconfig/DunmarlCore.pc pc)
  if(NOT pc MATCHES "(^|\n)prefix=${PREFIX}\n")
    message(FATAL_ERROR "DunmarlCore.pc does not name the prefix ${PREFIX}:\n${pc}")
  endif()
  find_program(PKG_CONFIG pkg-config)
  if(PKG_CONFIG)
    set(ENV{PKG_CONFIG_PATH} ${PREFIX}/lib/pkgconfig)
    execute_process(COMMAND ${PKG_CONFIG} --cflags --libs DunmarlCore
                    RESULT_VARIABLE status OUTPUT_VARIABLE flags ERROR_VARIABLE flags
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "pkg-config does not know DunmarlCore:\n${flags}")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    execute_process(COMMAND ${CXX} -std=c++20 -fPIC ${SOURCE}/tests/consumer/main.cpp ${flags}
                            -o ${consumer}-pkg-config
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "a program on `pkg-config --cflags --libs DunmarlCore` does not build:\n${output}")
    endif()
    execute_process(COMMAND ${consumer}-pkg-config RESULT_VARIABLE status OUTPUT_QUIET)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "the program built with pkg-config fails: ${status}")
    endif()
    file(REMOVE ${consumer}-pkg-config)
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
