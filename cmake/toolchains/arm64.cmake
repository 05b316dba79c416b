# SPDX-License-Identifier: MIT
# Cross-building for Debian's arm64 (see debian-cross.cmake).
set(WIREFRAME_CROSS_TRIPLET aarch64-linux-gnu)
set(WIREFRAME_CROSS_CPU aarch64)
set(WIREFRAME_CROSS_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
