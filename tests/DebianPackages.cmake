# Makes the Debian packages of the build tree with CPack and checks their names, their files and
# their control fields.
#
#   cmake -DBUILD=<build tree> -DOUT=<scratch folder> -DCPACK=<cpack> -DREADELF=<readelf>
#         -DVERSION=<version> -DSANITIZE=<ON|OFF> -P DebianPackages.cmake
if(SANITIZE)
  message(STATUS "skipped: the program is built with sanitizers")
  return()
endif()
find_program(DPKG dpkg)
find_program(DPKG_DEB dpkg-deb)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT DPKG OR NOT DPKG_DEB OR NOT DPKG_SHLIBDEPS)
  message(STATUS "skipped: dpkg-deb or dpkg-shlibdeps is not installed")
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Run.cmake)

file(REMOVE_RECURSE ${OUT})
# The libraries of a test build carry debugging information: gzip packs them in a fraction of the
# time that xz takes.
run(${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${OUT} -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip)
run(${DPKG} --print-architecture)
string(STRIP "${output}" arch)

# contents(PACKAGE): the paths in the package, one a line, each after its owner.
function(contents package)
  run(${DPKG_DEB} --contents ${package})
  string(REGEX REPLACE "[^\n]* ([^ \n]+/[^ \n]+) +[0-9]+ [^\n]* \\./([^\n]*)" "\\1 \\2" output "${output}")
  set(output "${output}" PARENT_SCOPE)
endfunction()

function(expect_contents package)
  contents(${package})
  set(ARGS ${ARGN})
  cmake_parse_arguments(ARG "" "" "HAS;LACKS" ${ARGS})
  foreach(path IN LISTS ARG_HAS)
    if(NOT output MATCHES "(^|\n)root/root ${path}(\n|$)")
      message(FATAL_ERROR "${package} lacks ${path}, or it is not owned by root:\n${output}")
    endif()
  endforeach()
  foreach(path IN LISTS ARG_LACKS)
    if(output MATCHES "(^|\n)[^ ]+ ${path}")
      message(FATAL_ERROR "${package} holds ${path}")
    endif()
  endforeach()
  string(REGEX REPLACE "(^|\n)root/root [^\n]*" "" others "${output}")
  if(NOT others MATCHES "^\n*$")
    message(FATAL_ERROR "${package} holds files not owned by root:${others}")
  endif()
endfunction()

function(expect_field package field pattern)
  run(${DPKG_DEB} --field ${package} ${field})
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "${package}: ${field} is \"${output}\", which does not match ${pattern}")
  endif()
endfunction()

set(program ${OUT}/vuvavir_${VERSION}_${arch}.deb)
set(library ${OUT}/libdunmarl-dev_${VERSION}_${arch}.deb)
file(GLOB made ${OUT}/*.deb)
list(SORT made)
if(NOT made STREQUAL "${library};${program}")
  message(FATAL_ERROR "CPack made ${made}")
endif()

expect_contents(${program}
  HAS usr/bin/vuvavir
      usr/libexec/vuvavir-window
      usr/share/applications/org.vuvavir.Vuvavir.desktop
      usr/share/metainfo/org.vuvavir.Vuvavir.metainfo.xml
      usr/share/icons/hicolor/scalable/apps/org.vuvavir.Vuvavir.svg
      usr/share/man/man1/vuvavir.1.gz
      usr/share/bash-completion/completions/vuvavir
      usr/share/vuvavir/vuvavir.svg
      usr/share/vuvavir/translations/vuvavir_de.qm
      usr/share/vuvavir/translations/vuvavir_fr.qm
      usr/share/doc/vuvavir/copyright
      usr/share/doc/vuvavir/changelog.gz
  LACKS usr/include usr/lib/)
expect_field(${program} Package "^vuvavir\n$")
expect_field(${program} Version "^${VERSION}\n$")
expect_field(${program} Section "^utils\n$")
expect_field(${program} Maintainer "^[^<\n]+ <[^>\n]+@[^>\n]+>\n$")
expect_field(${program} Description "^[a-z][^\n]+\n [^\n]+\n")
# The libraries the program links, as dpkg-shlibdeps finds them, and the platform plugins.
foreach(dependency "libc6 \\(>= " "libstdc\\+\\+6 \\(>= " "libqt6core6 \\(>= " "libqt6widgets6 \\(>= "
                   "libicu[0-9]+ \\(>= " "qt6-qpa-plugins")
  expect_field(${program} Depends "(^|, )${dependency}")
endforeach()

expect_contents(${library}
  HAS usr/include/Dunmarl/Dunmarl.h
      usr/include/Dunmarl/CoreExport.h
      usr/include/Dunmarl/Download.h
      "usr/lib/([^/\n]+/)?libDunmarlCore\\.a"
      "usr/lib/([^/\n]+/)?libDunmarlNetwork\\.a"
      "usr/lib/([^/\n]+/)?libDunmarlGui\\.a"
      "usr/lib/([^/\n]+/)?cmake/Dunmarl/DunmarlConfig\\.cmake"
      "usr/lib/([^/\n]+/)?cmake/Dunmarl/DunmarlCoreTargets\\.cmake"
      "usr/lib/([^/\n]+/)?pkgconfig/Dunmarl\\.pc"
      "usr/lib/([^/\n]+/)?pkgconfig/DunmarlCore\\.pc"
      usr/share/doc/libdunmarl-dev/copyright
      usr/share/doc/libdunmarl-dev/changelog.gz
  LACKS usr/bin usr/share/vuvavir usr/include/Dunmarl/Foundation\\+Vexmor/internal)
expect_field(${library} Package "^libdunmarl-dev\n$")
expect_field(${library} Section "^libdevel\n$")
expect_field(${library} Depends "qt6-base-dev")

# The program in the package is stripped, the compilers' identification too, and carries no search
# path for libraries.
run(${DPKG_DEB} --extract ${program} ${OUT}/root)
foreach(binary usr/bin/vuvavir usr/libexec/vuvavir-window)
  run(${READELF} --sections --dynamic ${OUT}/root/${binary})
  if(output MATCHES "\\.symtab|\\.comment|\\(RPATH\\)|\\(RUNPATH\\)")
    message(FATAL_ERROR "the packaged ${binary} is not stripped or has a library search path:\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
