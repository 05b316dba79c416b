# SPDX-License-Identifier: MIT
# A cross build runs programs of its own CPU: the icon maker during the build, the tests'
# discovery and the tests. The toolchain files (cmake/toolchains/) choose how; a cross build
# configured without one (a package build, which names only the compilers) gets qemu-user for
# the target CPU here, and stops with the reason where there is none.
if(NOT CMAKE_CROSSCOMPILING OR DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  return()
endif()
set(qemu_cpu ${CMAKE_SYSTEM_PROCESSOR})
if(qemu_cpu MATCHES "^i[3-6]86$")
  set(qemu_cpu i386)
elseif(qemu_cpu MATCHES "^(arm|armv7.*)$")
  set(qemu_cpu arm)
elseif(qemu_cpu STREQUAL "powerpc64le")
  set(qemu_cpu ppc64le)
endif()
find_program(WIREFRAME_QEMU NAMES qemu-${qemu_cpu}-static qemu-${qemu_cpu})
if(NOT WIREFRAME_QEMU)
  message(FATAL_ERROR
          "Cross-compiling for ${CMAKE_SYSTEM_PROCESSOR}: the build runs its icon maker and "
          "tests on that CPU. Install qemu-user-static, or set CMAKE_CROSSCOMPILING_EMULATOR "
          "(empty where binfmt runs them).")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${WIREFRAME_QEMU})
message(STATUS "Running ${CMAKE_SYSTEM_PROCESSOR} programs with ${WIREFRAME_QEMU}")
