# SPDX-License-Identifier: MIT
# The stricter warnings of the program's own code (src/ and app/); the tests and third-party code
# keep the project's defaults.
set(WIREFRAME_STRICT_WARNINGS -Wshadow -Wconversion -Wsign-conversion -Wpedantic -Wold-style-cast)
function(wf_strict_warnings target)
  target_compile_options(${target} PRIVATE ${WIREFRAME_STRICT_WARNINGS})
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
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.hpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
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
