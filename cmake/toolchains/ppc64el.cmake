# SPDX-License-Identifier: MIT
# Cross-building for Debian's ppc64el (see debian-cross.cmake).
set(WIREFRAME_CROSS_TRIPLET powerpc64le-linux-gnu)
set(WIREFRAME_CROSS_CPU ppc64le)
set(WIREFRAME_CROSS_QEMU qemu-ppc64le-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
