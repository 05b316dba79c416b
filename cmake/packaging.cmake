# SPDX-License-Identifier: MIT
# What `cmake --install` lays out and what `cpack -G DEB` packs: the program, its window module,
# the manual page, the desktop entry and its icons, and the documents.

# The manual page, from its scdoc source, with this installation's folders written in.
find_program(SCDOC scdoc)
set(WIREFRAME_MODULE_DIR ${CMAKE_INSTALL_FULL_LIBDIR}/wireframe)
set(WIREFRAME_DOC_DIR ${CMAKE_INSTALL_FULL_DOCDIR})
set(man_source ${CMAKE_BINARY_DIR}/docs/wireframe.1.scd)
set(man_page ${CMAKE_BINARY_DIR}/docs/wireframe.1.gz)
configure_file(${PROJECT_SOURCE_DIR}/docs/wireframe.1.scd ${man_source} @ONLY)
if(SCDOC)
  add_custom_command(OUTPUT ${man_page}
                     COMMAND ${CMAKE_COMMAND} -DSCDOC=${SCDOC} -DSOURCE=${man_source}
                             -DPAGE=${man_page} -P ${PROJECT_SOURCE_DIR}/cmake/manual_page.cmake
                     DEPENDS ${man_source} ${PROJECT_SOURCE_DIR}/cmake/manual_page.cmake
                     COMMENT "Writing the manual page")
  add_custom_target(wireframe_manual ALL DEPENDS ${man_page})
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "scdoc missing (Debian package scdoc): no manual page is built or installed")
endif()

install(TARGETS wireframe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window back end, loaded at run time from the library folder beside bin/.
if(TARGET wf_window_module)
  install(TARGETS wf_window_module LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/wireframe)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/data/wireframe.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${WIREFRAME_ICON_SIZES})
  install(FILES ${WIREFRAME_ICONS}/hicolor/${size}x${size}/apps/wireframe.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${WIREFRAME_ICONS}/hicolor/scalable/apps/wireframe.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README's picture, at the same place beside it as in the repository.
install(FILES ${PROJECT_SOURCE_DIR}/docs/plane.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
foreach(licence LICENSE LICENCE COPYING)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${licence})
    install(FILES ${PROJECT_SOURCE_DIR}/${licence} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
endforeach()

# The Debian package. Its files go where this build installs them (scripts/package.sh builds
# with the prefix /usr), so that the folders written into the program and the page hold.
set(WIREFRAME_MAINTAINER "The wireframe developers" CACHE STRING
    "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wireframe)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_CONTACT ${WIREFRAME_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "perspective wireframe of an aircraft for three typed angles")
# The long description; the summary above is its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "wireframe draws a perspective wireframe of a built-in aircraft on a 640 x 200
two-colour screen for three typed angles, and asks again: a faithful, bit-exact
port of a small program from an old PC, with its own numbers, number text,
screen text, line editor and run-time errors.
.
It shows the screen in a window, in a terminal (with braille characters) or
only as images and text at the end of a run, for scripts: key scripts type at
the prompt, and screenshots and numbered frames record the pictures.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies from the shared libraries of every binary packed, the window module's among them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
