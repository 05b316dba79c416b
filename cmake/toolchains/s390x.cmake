# SPDX-License-Identifier: MIT
# Cross-building for Debian's s390x (see debian-cross.cmake).
set(WIREFRAME_CROSS_TRIPLET s390x-linux-gnu)
set(WIREFRAME_CROSS_CPU s390x)
set(WIREFRAME_CROSS_QEMU qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
