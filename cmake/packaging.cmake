# SPDX-License-Identifier: MIT
# What `cmake --install` lays out, and so what the Debian package (debian/) holds: the program,
# its window module, the manual page, the desktop entry, its icons and AppStream metadata, and
# the documents.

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
set(metainfo ${CMAKE_BINARY_DIR}/data/${WIREFRAME_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/data/wireframe.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${WIREFRAME_ICON_SIZES})
  install(FILES ${WIREFRAME_ICONS}/hicolor/${size}x${size}/apps/wireframe.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${WIREFRAME_ICONS}/hicolor/scalable/apps/wireframe.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README's picture, at the same place beside it as in the repository.
install(FILES ${PROJECT_SOURCE_DIR}/docs/plane.png ${PROJECT_SOURCE_DIR}/docs/plane-raw.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
