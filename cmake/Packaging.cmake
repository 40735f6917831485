# Debian packages through CPack: `cpack -G DEB` in a build folder makes vuvavir_<version>_<arch>.deb
# with the program and everything it installs beside it, and libdunmarl-dev_<version>_<arch>.deb
# with the library's headers, static archives, CMake package and pkg-config files. The install()
# rules put each file into one of the two components, named after the packages.

# Each package carries the copyright and the changelog in its documentation folder.
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright
               @ONLY)
vuvavir_gzip(vuvavir_changelog ${PROJECT_SOURCE_DIR}/packaging/changelog
             ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
foreach(package vuvavir libdunmarl-dev)
  if(package STREQUAL "vuvavir")
    set(component vuvavir)
  else()
    set(component dev)
  endif()
  install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_PACKAGE_NAME vuvavir)
set(CPACK_PACKAGE_VENDOR "the Vuvavir developers")
set(CPACK_PACKAGE_CONTACT "Vuvavir developers <${DUNMARL_SUPPORT_EMAIL}>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${DUNMARL_WEBSITE_BASE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The DEB generator puts this summary before the description of every component unless it keeps
# its default value; each component's description below begins with its own synopsis instead.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# strip keeps the compilers' identification in .comment (from the C runtime's objects too, which
# -fno-ident does not reach); a stripped program goes without it.
foreach(program ${CMAKE_INSTALL_BINDIR}/vuvavir ${CMAKE_INSTALL_LIBEXECDIR}/vuvavir-window)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${program}\")
    endif()" COMPONENT vuvavir)
endforeach()
set(CPACK_COMPONENTS_ALL vuvavir dev)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_VUVAVIR_PACKAGE_NAME vuvavir)
set(CPACK_DEBIAN_VUVAVIR_PACKAGE_SECTION utils)
# The libraries the program links come from dpkg-shlibdeps; the plugins Qt loads at run time do
# not show there: the platform plugins that open a window, and the one that draws the icon.
set(CPACK_DEBIAN_VUVAVIR_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_VUVAVIR_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_VUVAVIR_PACKAGE_RECOMMENDS "libqt6svg6")
set(CPACK_COMPONENT_VUVAVIR_DESCRIPTION
"rename a folder's entries to the names listed in a text file
Vuvavir renames, in one batch, every visible entry of a folder to the names
listed one per line in a UTF-8 text file. The entries are taken in name order,
numeric-aware or literal, paired with the lines by position, and shown as a
preview before anything moves. An existing item is never replaced, and every
batch is recorded in a journal, so that an interrupted batch can be finished
and a finished one undone.
The program has a window, to which a folder and a names file are dropped, and
commands for terminals and scripts: preview, check, apply, resume and undo.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libdunmarl-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# The CMake package and the pkg-config file ask for Qt and ICU, whose headers these are.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "qt6-base-dev (>= 6.4), libicu-dev")
set(CPACK_COMPONENT_DEV_DESCRIPTION
"utility library for Qt desktop programs (development files)
Dunmarl gathers what a small Qt desktop program needs beside its own logic:
the program's identity and standard folders, support and problem-report links,
alerts that can be silenced, dispatch to the main thread and the background,
logging, window conveniences, and operations on strings, lists, dictionaries,
byte buffers, dates, locations and character sets, including a parser of
delimiter-separated values, JSON conversion and ISO 639 language codes.
It comes in three components, each a static library of its own: Core (Qt Core
and ICU only), Network (downloads) and Gui (the services object, alerts and
widgets). This package holds their headers, the static libraries, the CMake
package (find_package(Dunmarl COMPONENTS Core ...)) and the pkg-config files.")

include(CPack)
