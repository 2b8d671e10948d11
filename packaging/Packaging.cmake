# What a distribution package holds beyond the programs and the library: the desktop
# entry, the icon in the hicolor sizes, the AppStream metadata, the manual pages and the
# package documents; and the CPack settings for the .deb packages:
#   varnock      the window, varnock-cli and varnock-sweep (component Runtime)
#   varnock-dev  the core's headers, static library and CMake package files (Development)
# Build them with `cmake --build build --target package`.

set(VARNOCK_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

# Manual pages, gzipped as Debian wants them (-n: no time stamp, so builds repeat).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(VARNOCK_MAN_PAGES varnock-cli.1)
if(VARNOCK_BUILD_UI)
  list(APPEND VARNOCK_MAN_PAGES varnock.1)
endif()
if(VARNOCK_BUILD_SWEEP)
  list(APPEND VARNOCK_MAN_PAGES varnock-sweep.1)
endif()
set(VARNOCK_PACKAGE_FILES)
foreach(page ${VARNOCK_MAN_PAGES})
  set(gz ${CMAKE_BINARY_DIR}/packaging/man/${page}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/man
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${VARNOCK_PACKAGING_DIR}/man/${page} > ${gz}
    DEPENDS ${VARNOCK_PACKAGING_DIR}/man/${page} VERBATIM)
  list(APPEND VARNOCK_PACKAGE_FILES ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
endforeach()

# The changelog, gzipped, and the copyright file, for each package.
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${VARNOCK_PACKAGING_DIR}/changelog > ${changelog}
  DEPENDS ${VARNOCK_PACKAGING_DIR}/changelog VERBATIM)
list(APPEND VARNOCK_PACKAGE_FILES ${changelog})
set(VARNOCK_PACKAGES varnock varnock-dev)
set(VARNOCK_PACKAGE_COMPONENTS Runtime Development)
foreach(package component IN ZIP_LISTS VARNOCK_PACKAGES VARNOCK_PACKAGE_COMPONENTS)
  install(FILES ${changelog} ${VARNOCK_PACKAGING_DIR}/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

# The desktop integration, with the window only.
if(VARNOCK_BUILD_UI)
  install(FILES ${VARNOCK_PACKAGING_DIR}/varnock.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT Runtime)
  install(FILES ${VARNOCK_PACKAGING_DIR}/net.varnock.Varnock.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT Runtime)
  install(FILES ${VARNOCK_PACKAGING_DIR}/varnock.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT Runtime)
  # The bitmap sizes, drawn from the SVG.
  find_program(RSVG_CONVERT rsvg-convert)
  if(RSVG_CONVERT)
    foreach(size 16 24 32 48 64 128 256)
      set(png ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/varnock.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}
        COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${VARNOCK_PACKAGING_DIR}/varnock.svg -o ${png}
        DEPENDS ${VARNOCK_PACKAGING_DIR}/varnock.svg VERBATIM)
      list(APPEND VARNOCK_PACKAGE_FILES ${png})
      install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
              COMPONENT Runtime)
    endforeach()
  else()
    message(STATUS "rsvg-convert not found (librsvg2-bin): the package gets the SVG icon only")
  endif()
endif()
add_custom_target(varnock_package_files ALL DEPENDS ${VARNOCK_PACKAGE_FILES})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnock)
set(CPACK_PACKAGE_VENDOR "The Varnock developers")
set(CPACK_PACKAGE_CONTACT "The Varnock developers <developers@varnock.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME varnock)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION hamradio)
# The first line is the synopsis; CPack indents the rest by one space (lines of at most
# 79 characters, "." for an empty line).
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "count the errors of an RTTY printout against the text that was sent
Varnock tells how faithfully a radioteletype (RTTY) text came through a link
or a decoder: both texts are turned into 5-bit ITA2 (Baudot) codes and the
errors counted as a teleprinter operator would (a character in the wrong
shift is no error, noise printed in excess costs nothing). It reports the
characters sent, the errors, the character error rate and an estimated bit
error rate, and shows where the errors are.
.
The package holds the window (varnock), a command-line tool for printouts
saved as files (varnock-cli) and a test bench that makes recordings at known
signal-to-noise ratios and fading, runs decoders over them and plots their
error rates (varnock-sweep).")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME varnock-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "Varnock's measurement core for C++ programs
The core of Varnock as a static library with its headers and CMake package
files: find_package(Varnock) and link Varnock::core to encode texts as ITA2
(Baudot) codes, count the errors of a printout, compute the rates and the
summary line, and align the two texts to show where the errors are.")
include(CPack)
