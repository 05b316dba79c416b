# SPDX-License-Identifier: MIT
# The libraries of the program and the arrows between them: one entry per library (its name
# without the wf_ prefix), then after the colon the libraries it may link. What a library may
# reach is what its arrows lead to, and theirs in turn, and nothing else: so the platform never
# sees the viewer, the run-time or the program's wiring. wf_check_layers() refuses, when the
# build is configured, a library that is not here, a link without an arrow, arrows that go round
# in a circle, and an include folder borrowed from another library (or taken from src/ itself).
set(WIREFRAME_ARROWS
    "errors:"                      # the error type and codes
    "machine:"                     # the machine's interfaces (Keyboard, Speaker, Display, ...)
    "numeric: errors"              # the Single type and number text
    "graphics: errors machine"     # screen memory, lines, the font
    "console: graphics numeric errors machine"  # text output, tones, the line editor, input
    "viewer: numeric errors"       # the statement machine, over the services interface
    "control: console graphics errors machine"  # start-up, the report, the break action
    "program: viewer control console graphics numeric errors machine"  # the real services
    "platform_process:"            # signals, the wake pipe, write_all
    "platform_window_interface:"   # the window module's C interface
    "platform_keys: platform_process machine"   # key names, key scripts, scripted keyboards
    "platform_files: platform_keys platform_process machine"  # files, images, movies, frames
    "platform: platform_files platform_keys platform_process"  # the three, as back ends take them
    "platform_headless: platform graphics machine"
    "platform_terminal: platform graphics machine"
    "platform_window: platform platform_window_interface machine"
    "platform_web: platform machine"
    "platform_web_runtime:"
    "platform_window_sdl: platform_window platform platform_window_interface graphics machine"
    # The window on Wayland alone, and the module's entry that chooses the window.
    "platform_window_wayland: platform_window_sdl platform_window platform platform_window_interface machine"
    "platform_window_module: platform_window_wayland platform_window_sdl platform_window_interface"
    "window_module: platform_window_sdl platform_keys platform_process"  # the loaded module
    "run_plan: platform platform_files platform_window"  # main()'s decisions
    # The icons' picture: the program drawn headless at build time (a tool, beside the program).
    "icon_art: program viewer machine platform platform_headless")

# The libraries library `name` may link, in `out`; `found` is false when it has no entry.
function(wf_arrows_of name out found)
  foreach(entry IN LISTS WIREFRAME_ARROWS)
    string(REGEX MATCH "^([A-Za-z0-9_]+):(.*)$" matched "${entry}")
    if(CMAKE_MATCH_1 STREQUAL name)
      string(STRIP "${CMAKE_MATCH_2}" targets)
      string(REGEX REPLACE "[ ]+" ";" targets "${targets}")
      set(${out} ${targets} PARENT_SCOPE)
      set(${found} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
  set(${found} FALSE PARENT_SCOPE)
endfunction()

# Every target of the folder `dir` and the folders below it.
function(wf_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    wf_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The wf_ libraries `target` links (publicly, privately or through its interface), without wf_.
function(wf_linked_libraries target out)
  get_target_property(type ${target} TYPE)
  set(links "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND links ${interface})
  endif()
  # Private links of a static library reach its interface as $<LINK_ONLY:...>.
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_])wf_[A-Za-z0-9_]+" linked "${links}")
  list(TRANSFORM linked REPLACE "^.*wf_" "")
  list(REMOVE_DUPLICATES linked)
  set(${out} ${linked} PARENT_SCOPE)
endfunction()

# No circle among the arrows: a walk from `name` along them never comes back to a library on
# its own path (`path`).
function(wf_check_no_circle name path)
  if(name IN_LIST path)
    list(APPEND path ${name})
    list(JOIN path " -> " circle)
    message(FATAL_ERROR "the arrows of cmake/layers.cmake go round in a circle: ${circle}")
  endif()
  list(APPEND path ${name})
  wf_arrows_of(${name} arrows found)
  foreach(next IN LISTS arrows)
    wf_check_no_circle(${next} "${path}")
  endforeach()
endfunction()

# Each target's own include folders: a library's is its own root (include/<name>, made by
# wf_library); another library's root, or a folder of src/, would reach headers past the arrows.
function(wf_check_include_folders target)
  set(own "")
  if(target MATCHES "^wf_(.+)$")
    set(own ${PROJECT_BINARY_DIR}/include/${CMAKE_MATCH_1})
  endif()
  get_target_property(type ${target} TYPE)
  set(folders "")
  foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
    if(property STREQUAL "INCLUDE_DIRECTORIES" AND type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(value ${target} ${property})
    if(value)
      list(APPEND folders ${value})
    endif()
  endforeach()
  foreach(folder IN LISTS folders)
    string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" folder "${folder}")
    cmake_path(NORMAL_PATH folder)
    string(REGEX REPLACE "/$" "" folder "${folder}")
    if(folder STREQUAL own)
      continue()
    endif()
    string(FIND "${folder}/" "${PROJECT_BINARY_DIR}/include/" in_roots)
    string(FIND "${folder}/" "${PROJECT_SOURCE_DIR}/src/" in_src)
    if(in_roots EQUAL 0 OR in_src EQUAL 0)
      message(FATAL_ERROR "${target} borrows the include folder ${folder}: a target reaches "
                          "another library's headers only by linking it (cmake/layers.cmake)")
    endif()
  endforeach()
endfunction()

# Fails the configuration on a wf_ library that has no entry, a link of one wf_ library to
# another without an arrow, a circle of arrows, or a borrowed include folder.
function(wf_check_layers)
  foreach(entry IN LISTS WIREFRAME_ARROWS)
    string(REGEX MATCH "^[A-Za-z0-9_]+" name "${entry}")
    wf_check_no_circle(${name} "")
    wf_arrows_of(${name} arrows found)
    foreach(next IN LISTS arrows)
      wf_arrows_of(${next} ignored next_found)
      if(NOT next_found)
        message(FATAL_ERROR "cmake/layers.cmake: ${name} has an arrow to ${next}, which has "
                            "no entry")
      endif()
    endforeach()
  endforeach()
  wf_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    wf_check_include_folders(${target})
    if(NOT target MATCHES "^wf_(.+)$")
      continue()
    endif()
    set(name ${CMAKE_MATCH_1})
    wf_arrows_of(${name} allowed found)
    if(NOT found)
      message(FATAL_ERROR "${target} has no entry: give it one, with its arrows, in "
                          "cmake/layers.cmake")
    endif()
    wf_linked_libraries(${target} linked)
    foreach(dependency IN LISTS linked)
      if(NOT dependency IN_LIST allowed)
        message(FATAL_ERROR "${target} links wf_${dependency}, but cmake/layers.cmake has no "
                            "arrow from ${name} to ${dependency}")
      endif()
    endforeach()
  endforeach()
endfunction()
