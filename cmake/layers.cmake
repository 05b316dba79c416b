# SPDX-License-Identifier: MIT
# The layers of the program's libraries, from the bottom up: one entry per layer, the libraries
# of one layer separated by blanks (their names without the wf_ prefix). A library may link only
# libraries of layers strictly below its own; wf_check_layers() turns anything else away when the
# build is configured, and so does a library that is in no layer.
set(WIREFRAME_LAYERS
    "errors machine"        # the error type and codes; the machine's interfaces
    "numeric"               # the Single type and number text
    "graphics"              # screen memory, lines, the font
    "console"               # text output, tones, the line editor, number input
    "viewer"                # the statement machine, over the services interface
    "control"               # the run-time: start-up, the report, termination, the break action
    "program"               # the program's wiring: the real services over the layers below
    "platform_process platform_window_interface"  # process and signals; the window module's C
                                                  # interface
    "platform_keys"         # key names, key scripts, scripted keyboards
    "platform_files"        # files written whole, images, movies, the frame recorder
    "platform"              # the three above, as the back ends take them
    "platform_headless platform_terminal platform_window platform_web platform_web_runtime"
    "platform_window_sdl"   # the window on SDL2, inside the window module
    "window_module icon_art run_plan")  # the module; the icons' picture; main()'s decisions

# The layer of library `name` (without wf_), or -1 when it is in no layer.
function(wf_layer_of name out)
  set(index 0)
  foreach(layer IN LISTS WIREFRAME_LAYERS)
    string(REPLACE " " ";" members "${layer}")
    if(name IN_LIST members)
      set(${out} ${index} PARENT_SCOPE)
      return()
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

# Every wf_ target of the folder `dir` and the folders below it.
function(wf_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  list(FILTER targets INCLUDE REGEX "^wf_")
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    wf_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Fails the configuration on a wf_ library that is in no layer, or that links (publicly,
# privately or through its interface) a wf_ library whose layer is not strictly below its own.
function(wf_check_layers)
  wf_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    string(REGEX REPLACE "^wf_" "" name ${target})
    wf_layer_of(${name} layer)
    if(layer LESS 0)
      message(FATAL_ERROR "${target} is in no layer: give it one in cmake/layers.cmake")
    endif()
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
    string(REGEX MATCHALL "wf_[A-Za-z0-9_]+" linked "${links}")
    list(REMOVE_DUPLICATES linked)
    foreach(dependency IN LISTS linked)
      string(REGEX REPLACE "^wf_" "" dependency_name ${dependency})
      wf_layer_of(${dependency_name} dependency_layer)
      if(dependency_layer LESS 0)
        message(FATAL_ERROR "${target} links ${dependency}, which is in no layer of "
                            "cmake/layers.cmake")
      endif()
      if(NOT dependency_layer LESS layer)
        message(FATAL_ERROR "${target} (layer ${layer}) links ${dependency} (layer "
                            "${dependency_layer}): a library links only libraries of lower "
                            "layers (cmake/layers.cmake)")
      endif()
    endforeach()
  endforeach()
endfunction()
