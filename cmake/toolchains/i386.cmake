# SPDX-License-Identifier: MIT
# Cross-building for Debian's i386 (see debian-cross.cmake).
set(WIREFRAME_CROSS_TRIPLET i686-linux-gnu)
set(WIREFRAME_CROSS_MULTIARCH i386-linux-gnu)
set(WIREFRAME_CROSS_CPU i686)
set(WIREFRAME_CROSS_QEMU qemu-i386-static)
# amd64 runs i386 programs itself: through the loader, with no emulator. (The program then sees
# the loader as itself, so it finds nothing beside it: -DWIREFRAME_CROSS_LOADER= takes qemu,
# under which the terminal session's tests hang in qemu's own terminal handling.)
if(NOT DEFINED WIREFRAME_CROSS_LOADER)
  set(WIREFRAME_CROSS_LOADER ld-linux.so.2)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
