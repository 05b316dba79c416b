# SPDX-License-Identifier: MIT
# Tests of what is installed: the manual page against --help, and the tree `cmake --install`
# lays out. The Debian package itself is tested in a fresh Debian root by
# tests/package/debootstrap.sh (root only; run by CI).
set(WIREFRAME_PACKAGE_TESTS ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME package.help-and-page COMMAND bash ${WIREFRAME_PACKAGE_TESTS}/help_and_page.sh)
set_tests_properties(package.help-and-page PROPERTIES
  ENVIRONMENT "WF=${wireframe_run};PAGE=${PROJECT_SOURCE_DIR}/docs/wireframe.1.scd;README=${PROJECT_SOURCE_DIR}/README.md"
  TIMEOUT 30 LABELS e2e)

# The Debian changelog names this version and release date, the control file this home page.
add_test(NAME package.debian-upstream COMMAND bash ${WIREFRAME_PACKAGE_TESTS}/debian_upstream.sh)
set_tests_properties(package.debian-upstream PROPERTIES
  ENVIRONMENT "DEBIAN=${PROJECT_SOURCE_DIR}/debian;VERSION=${PROJECT_VERSION};DATE=${WIREFRAME_RELEASE_DATE};HOMEPAGE=${WIREFRAME_HOMEPAGE}"
  SKIP_RETURN_CODE 77 TIMEOUT 30 LABELS e2e)

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(MAN man)
if(SCDOC AND DESKTOP_FILE_VALIDATE AND MAN)
  if(TARGET wf_window_module)
    set(has_module 1)
  else()
    set(has_module 0)
  endif()
  string(REPLACE ";" " " icon_sizes "${WIREFRAME_ICON_SIZES}")
  add_test(NAME package.install-tree COMMAND bash ${WIREFRAME_PACKAGE_TESTS}/install_tree.sh)
  set_tests_properties(package.install-tree PROPERTIES
    ENVIRONMENT "BUILD=${CMAKE_BINARY_DIR};TOOL=${image_tool_run};GOLDEN=${WIREFRAME_GOLDEN};OUT=${CMAKE_CURRENT_BINARY_DIR}/package;ICON_SIZES=${icon_sizes};MODULE=${has_module}"
    TIMEOUT 60 LABELS e2e)
  # A build for another CPU runs the installed program under its emulator.
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " package_emulator)
    set_property(TEST package.install-tree APPEND PROPERTY ENVIRONMENT
                 "WIREFRAME_EMULATOR=${package_emulator}")
  endif()
else()
  message(STATUS "scdoc, desktop-file-validate or man missing: no test of the installed tree")
endif()
