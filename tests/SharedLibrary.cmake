# Builds the library alone, as shared libraries, installs it into a fresh prefix and checks what it
# exports and what a program on its core links:
# - no library exports a detail:: symbol (nm -DC);
# - a program built with find_package(Dunmarl COMPONENTS Core) links, runs, and needs neither it
#   nor libDunmarlCore.so any of Qt's GUI, widget, D-Bus or network libraries (readelf -d);
# - a program on the GUI component, which calls into the core, links and runs.
#
#   cmake -DSOURCE=<source tree> -DOUT=<scratch folder> -DGENERATOR=<generator> -DCXX=<compiler>
#         -DNM=<nm> -DREADELF=<readelf> -DSANITIZE=<ON|OFF> -P SharedLibrary.cmake
if(SANITIZE)
  message(STATUS "skipped: the sanitizer build checks the static library only")
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Run.cmake)

file(REMOVE_RECURSE ${OUT})
set(prefix ${OUT}/prefix)
run(${CMAKE_COMMAND} -S ${SOURCE}/Dunmarl -B ${OUT}/library -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Debug -DBUILD_SHARED_LIBS=ON
    -DDUNMARL_WERROR=ON)
run(${CMAKE_COMMAND} --build ${OUT}/library -j 4)
run(${CMAKE_COMMAND} --install ${OUT}/library --prefix ${prefix})

file(GLOB_RECURSE libraries ${prefix}/*.so)
list(LENGTH libraries count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "expected three shared libraries, found: ${libraries}")
endif()
foreach(library IN LISTS libraries)
  run(${NM} -DC --defined-only ${library})
  string(REGEX MATCHALL "[^\n]*vexmor::([A-Za-z_:]*::)?detail::[^\n]*" private "${output}")
  if(private)
    list(JOIN private "\n" private)
    message(FATAL_ERROR "${library} exports private symbols:\n${private}")
  endif()
  if(NOT output MATCHES "vexmor::")
    message(FATAL_ERROR "${library} exports nothing of the library")
  endif()
endforeach()

set(forbidden "libQt6(Gui|Widgets|DBus|Network)")
file(GLOB core ${prefix}/lib*/libDunmarlCore.so ${prefix}/lib*/*/libDunmarlCore.so)
run(${READELF} -d ${core})
if(output MATCHES "${forbidden}")
  message(FATAL_ERROR "libDunmarlCore.so needs more than Qt Core:\n${output}")
endif()

run(${CMAKE_COMMAND} -S ${SOURCE}/tests/consumer -B ${OUT}/consumer -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${OUT}/consumer)
run(${READELF} -d ${OUT}/consumer/consumer)
if(NOT output MATCHES "libDunmarlCore\\.so" OR output MATCHES "${forbidden}|libDunmarl(Gui|Network)")
  message(FATAL_ERROR "the program on the core links the wrong libraries:\n${output}")
endif()
run(${OUT}/consumer/consumer)

run(${CMAKE_COMMAND} -S ${SOURCE}/tests/consumer -B ${OUT}/gui-consumer -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix} -DCOMPONENT=Gui)
run(${CMAKE_COMMAND} --build ${OUT}/gui-consumer)
run(${READELF} -d ${OUT}/gui-consumer/gui-consumer)
if(NOT output MATCHES "libDunmarlGui\\.so")
  message(FATAL_ERROR "the program on the GUI component does not link it shared:\n${output}")
endif()
file(MAKE_DIRECTORY ${OUT}/home)
run(${CMAKE_COMMAND} -E env HOME=${OUT}/home QT_QPA_PLATFORM=offscreen
    ${OUT}/gui-consumer/gui-consumer)
if(NOT EXISTS ${OUT}/home/Library/Preferences/org.example.Consumer.plist)
  message(FATAL_ERROR "the program on the GUI component stored no preferences:\n${output}")
endif()
file(REMOVE_RECURSE ${OUT})
