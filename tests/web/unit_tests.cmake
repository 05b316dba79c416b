# SPDX-License-Identifier: MIT
# The unit tests in the web build: GoogleTest built from the sources Debian ships with it, and
# every test program run under node (the toolchain's cross-compiling emulator), reading the test
# vectors and golden images from the real file system.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
find_path(WIREFRAME_GTEST_SOURCE CMakeLists.txt PATHS /usr/src/googletest/googletest
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_subdirectory(${WIREFRAME_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
add_link_options(-sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
