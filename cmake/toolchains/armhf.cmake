# SPDX-License-Identifier: MIT
# Cross-building for Debian's armhf (see debian-cross.cmake).
set(WIREFRAME_CROSS_TRIPLET arm-linux-gnueabihf)
set(WIREFRAME_CROSS_CPU arm)
set(WIREFRAME_CROSS_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
