# SPDX-License-Identifier: MIT
# The stricter warnings of the program's own code (src/ and app/); the tests and third-party code
# keep the project's defaults.
set(WIREFRAME_STRICT_WARNINGS -Wshadow -Wconversion -Wsign-conversion -Wpedantic -Wold-style-cast)
function(wf_strict_warnings target)
  target_compile_options(${target} PRIVATE ${WIREFRAME_STRICT_WARNINGS})
endfunction()

# The platform code that the program and the modules it loads share: the modules take it from
# the program at load time, so that there is one copy of it (and of its state) in the process.
set(WIREFRAME_SHARED_PLATFORM wf_platform_files wf_platform_keys wf_platform_process
                              wf_platform_window)

# wf_program_exports(executable): puts the shared platform code whole into the program and lets
# its modules see the program's own code (cmake/program_exports.list).
function(wf_program_exports target)
  foreach(library IN LISTS WIREFRAME_SHARED_PLATFORM)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${library}>)
  endforeach()
  target_link_options(${target} PRIVATE
                      -Wl,--dynamic-list=${PROJECT_SOURCE_DIR}/cmake/program_exports.list)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
               ${PROJECT_SOURCE_DIR}/cmake/program_exports.list)
endfunction()

# wf_program_module(module library [libs...]): a module that the program loads, made of the
# library's own objects: it is compiled against everything the library links, but links only
# `libs` (the outside libraries it brings), and takes the program's code from the program.
function(wf_program_module target library)
  add_library(${target} MODULE $<TARGET_OBJECTS:${library}>)
  target_include_directories(${target} PRIVATE
                             $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(${target} PRIVATE
                             $<TARGET_PROPERTY:${library},INTERFACE_COMPILE_DEFINITIONS>)
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# wf_library(name [deps...]): one library target per source folder, from every .cpp in it, linking
# the libraries it includes. A folder that holds only headers becomes an interface library.
#
# Each library's public include root holds its own headers and nothing else: a folder in the
# build tree with a link to each header of the source folder, at the same path below src/. So
# `#include "graphics/screen.hpp"` compiles only where wf_graphics is linked, and an include that
# runs against the layers fails to compile.
function(wf_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.hpp)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header IN LISTS headers)
    get_filename_component(file_name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${file_name} SYMBOLIC)
  endforeach()
  if(sources)
    add_library(wf_${name} STATIC ${sources})
    wf_strict_warnings(wf_${name})
    target_include_directories(wf_${name} PUBLIC ${root})
    target_link_libraries(wf_${name} PUBLIC ${ARGN})
  else()
    add_library(wf_${name} INTERFACE)
    target_include_directories(wf_${name} INTERFACE ${root})
    target_link_libraries(wf_${name} INTERFACE ${ARGN})
  endif()
  # The web build's standard library needs a header or two of its own (cmake/web_compat).
  if(TARGET web_compat_headers)
    get_target_property(type wf_${name} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      target_link_libraries(wf_${name} INTERFACE web_compat_headers)
    else()
      target_link_libraries(wf_${name} PUBLIC web_compat_headers)
    endif()
  endif()
endfunction()
