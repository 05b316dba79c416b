# SPDX-License-Identifier: MIT
# The web build (the `web` preset, Emscripten's toolchain): the core libraries, their unit tests
# run under node, and the page. Included from the top level when EMSCRIPTEN is set.

# C++ exceptions carry the run-time errors: catching needs the runtime's support, on in every
# object and at every link.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# WebAssembly's 128-bit vectors (in every current browser and node), for the code written with
# vector types.
add_compile_options(-msimd128)
add_link_options(-msimd128)

# What this toolchain's standard library lacks, in headers found before its own: given to the
# project's libraries (wf_library) and so to whatever links them, and to nothing else.
add_library(web_compat_headers INTERFACE)
target_include_directories(web_compat_headers SYSTEM BEFORE INTERFACE
                           ${CMAKE_CURRENT_LIST_DIR}/web_compat)

# The libraries the page needs; the native back ends, their libraries and the native program
# are not built here.
set(WIREFRAME_APP OFF CACHE BOOL "" FORCE)
set(WIREFRAME_BENCH OFF CACHE BOOL "" FORCE)

# The programs run under node. Its built-in fetch would be taken for loading the .wasm beside a
# program, which it cannot do from a file path; without it the runtime reads the file.
find_program(WIREFRAME_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${WIREFRAME_NODE};--no-experimental-fetch" CACHE STRING
    "Runs the built programs" FORCE)

# Floats cross the runtime's JavaScript on their way through calls that may throw, and there a
# float holding a signalling not-a-number pattern is made quiet: a Single holds its word as an
# integer here (the values below 2^-126 take such patterns).
set(WIREFRAME_SINGLE_HELD_AS_WORD ON CACHE BOOL "Hold each Single as a 32-bit word" FORCE)
