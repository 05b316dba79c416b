# SPDX-License-Identifier: MIT
# What every cross build for a Debian architecture shares; each ARCH.cmake beside it names the
# compilers' GNU triplet, the multiarch one where it differs, the CPU and the qemu-user
# emulator, then includes this.
#
# The compilers are the triplet's (crossbuild-essential-ARCH). The foreign libraries are looked
# for under the cross compiler's own folder, the host's multiarch folders (dpkg
# --add-architecture, then libpng-dev:ARCH and the rest) and, when WIREFRAME_CROSS_ROOT names
# one, a root of the architecture's unpacked packages (scripts/cross.sh makes one); programs are
# always the host's. What the build runs of its own (the icon maker, the tests' discovery) and
# the tests themselves run under CMAKE_CROSSCOMPILING_EMULATOR: qemu-user, or nothing where the
# host runs the CPU itself.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${WIREFRAME_CROSS_CPU})
if(NOT WIREFRAME_CROSS_MULTIARCH)
  set(WIREFRAME_CROSS_MULTIARCH ${WIREFRAME_CROSS_TRIPLET})
endif()
set(CMAKE_LIBRARY_ARCHITECTURE ${WIREFRAME_CROSS_MULTIARCH})
set(CMAKE_C_COMPILER ${WIREFRAME_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${WIREFRAME_CROSS_TRIPLET}-g++)
find_program(PKG_CONFIG_EXECUTABLE NAMES ${WIREFRAME_CROSS_TRIPLET}-pkg-config pkg-config)

set(WIREFRAME_CROSS_ROOT "$ENV{WIREFRAME_CROSS_ROOT}" CACHE PATH
    "A root of the foreign architecture's unpacked library packages (none: multiarch only)")
# The checks that CMake compiles on its own read this file again, with this setting.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WIREFRAME_CROSS_ROOT)

set(CMAKE_FIND_ROOT_PATH /usr/${WIREFRAME_CROSS_TRIPLET} /)
set(library_dirs "")
if(WIREFRAME_CROSS_ROOT)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${WIREFRAME_CROSS_ROOT})
  set(library_dirs ${WIREFRAME_CROSS_ROOT}/usr/lib/${WIREFRAME_CROSS_MULTIARCH}
                   ${WIREFRAME_CROSS_ROOT}/lib/${WIREFRAME_CROSS_MULTIARCH})
  # The libraries that the root's libraries need in turn are found there when linking.
  foreach(dir ${library_dirs})
    foreach(kind EXE SHARED MODULE)
      string(APPEND CMAKE_${kind}_LINKER_FLAGS_INIT " -Wl,-rpath-link,${dir}")
    endforeach()
  endforeach()
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The emulator, given the cross compiler's C library and, from the root, the rest; an
# architecture the host runs itself (i386 on amd64) starts its programs through the
# architecture's own loader, which needs no emulation. Set CMAKE_CROSSCOMPILING_EMULATOR to
# choose another (a binfmt-registered qemu needs none: set it empty).
list(JOIN library_dirs ":" library_path)
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  set(emulator "")
  if(WIREFRAME_CROSS_LOADER)
    set(loader_path /usr/${WIREFRAME_CROSS_TRIPLET}/lib)
    if(library_path)
      string(APPEND loader_path ":${library_path}")
    endif()
    set(emulator /usr/${WIREFRAME_CROSS_TRIPLET}/lib/${WIREFRAME_CROSS_LOADER} --library-path
                 ${loader_path})
  else()
    find_program(WIREFRAME_CROSS_QEMU_PROGRAM ${WIREFRAME_CROSS_QEMU})
    if(WIREFRAME_CROSS_QEMU_PROGRAM)
      set(emulator ${WIREFRAME_CROSS_QEMU_PROGRAM} -L /usr/${WIREFRAME_CROSS_TRIPLET})
      if(library_path)
        list(APPEND emulator -E LD_LIBRARY_PATH=${library_path})
      endif()
    endif()
  endif()
  # None found: the build stops and says why (cmake/cross_emulator.cmake).
  if(emulator)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${emulator}" CACHE STRING
        "What runs the build's own programs and the tests (a list: the program and its options)")
  endif()
endif()
