# SPDX-License-Identifier: MIT
# End-to-end tests: the built program run headless with key scripts, in a window under a
# virtual X display, and in a terminal under tmux.

find_package(PNG REQUIRED)
add_executable(image_tool ${CMAKE_CURRENT_SOURCE_DIR}/e2e/image_tool.cpp)
target_link_libraries(image_tool PRIVATE wf_platform_terminal PNG::PNG)
# The mouse pointer as the display draws it, for the window's test of hiding it.
if(WIREFRAME_WINDOW)
  find_package(X11 REQUIRED)
  add_executable(window_pointer ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_pointer.cpp)
  target_link_libraries(window_pointer PRIVATE X11::X11 X11::Xfixes)
endif()
find_package(GIF REQUIRED)
add_executable(movie_check ${CMAKE_CURRENT_SOURCE_DIR}/e2e/movie_check.cpp)
target_link_libraries(movie_check PRIVATE PNG::PNG GIF::GIF)

# wf_e2e_tool(target variable): how a script that runs a program as one word (the package's
# tests) runs it. A build for another CPU runs it under the emulator, through a small script that
# puts the emulator before it; the end-to-end scripts put it there themselves (harness.sh).
function(wf_e2e_tool target variable)
  if(NOT TARGET ${target})
    set(${variable} "" PARENT_SCOPE)
  elseif(CMAKE_CROSSCOMPILING_EMULATOR)
    set(wrapper ${CMAKE_CURRENT_BINARY_DIR}/e2e-tools/${target})
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "' '" words)
    file(GENERATE OUTPUT ${wrapper}
         CONTENT "#!/bin/sh\nexec '${words}' '$<TARGET_FILE:${target}>' \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
    set(${variable} ${wrapper} PARENT_SCOPE)
  else()
    set(${variable} $<TARGET_FILE:${target}> PARENT_SCOPE)
  endif()
endfunction()
wf_e2e_tool(image_tool image_tool_run)
wf_e2e_tool(wireframe wireframe_run)
set(window_pointer_file "")
if(TARGET window_pointer)
  set(window_pointer_file $<TARGET_FILE:window_pointer>)
endif()

set(WIREFRAME_E2E ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
set(WIREFRAME_E2E_ENV
    WF=$<TARGET_FILE:wireframe> TOOL=$<TARGET_FILE:image_tool> GOLDEN=${WIREFRAME_GOLDEN}
    MOVIE_CHECK=$<TARGET_FILE:movie_check> POINTER=${window_pointer_file}
    OUT=${CMAKE_CURRENT_BINARY_DIR}/e2e SOURCE=${PROJECT_SOURCE_DIR}
    # A UTF-8 locale, as a terminal's user has: the terminal's picture is braille only in one.
    LC_ALL=C.UTF-8
    # The X11 and sound libraries keep some of their memory to the end of the process.
    LSAN_OPTIONS=suppressions=${WIREFRAME_E2E}/lsan.supp:print_suppressions=0
    # Xlib's own handling of a lost display, under the thread sanitizer.
    TSAN_OPTIONS=suppressions=${WIREFRAME_E2E}/tsan.supp)
# A build for another CPU runs the program under its emulator (e.g. qemu-s390x-static -L ...),
# which every end-to-end script puts before it (tests/e2e/harness.sh).
if(CMAKE_CROSSCOMPILING_EMULATOR)
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " wireframe_emulator)
  list(APPEND WIREFRAME_E2E_ENV "WIREFRAME_EMULATOR=${wireframe_emulator}")
endif()
# How many times slower than an optimized build the program runs: the few checks that a run
# keeps a pace (rather than waiting for something to happen) allow for it.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  list(APPEND WIREFRAME_E2E_ENV PACE=3)
endif()

foreach(case picture-0-0-0 picture-10-20-30 frames refused-line overflow-at-prompt editing
             error-3e37 break-key end-of-keys keys-on-stdin bad-usage auto-without-display
             auto-display-unusable display-unavailable help-and-version unreadable-key-script hostile-key-script
             output-failure signals command-line run-script aspect-4-3 frames-list frames-refused
             movie unwritable full-disk option-values removed-folder rename-faults
             movie-without-frames frames-race temporary-names module-path module-version
             module-damaged module-fifo module-planted module-missing
             signal-mask big-script)
  add_test(NAME e2e.headless.${case} COMMAND bash ${WIREFRAME_E2E}/headless.sh ${case})
  # Exit status 77: the case cannot be run here (it says why).
  set_tests_properties(e2e.headless.${case} PROPERTIES ENVIRONMENT "${WIREFRAME_E2E_ENV}"
                       TIMEOUT 60 LABELS e2e SKIP_RETURN_CODE 77)
endforeach()
# A window module of another interface, built for the unit tests.
if(TARGET changed_interface_version)
  set_property(TEST e2e.headless.module-version APPEND PROPERTY ENVIRONMENT
               CHANGED_MODULE=$<TARGET_FILE:changed_interface_version>)
  set_property(TEST e2e.headless.module-planted APPEND PROPERTY ENVIRONMENT
               PLANTED_MODULE=$<TARGET_FILE:planted_module>)
endif()
# 64 MiB of script is read and refused under the sanitizers too.
set_tests_properties(e2e.headless.hostile-key-script PROPERTIES TIMEOUT 180)

# The harness of the end-to-end scripts ends and signals only their own running children.
add_test(NAME e2e.harness.own-children-only COMMAND bash ${WIREFRAME_E2E}/harness_test.sh)
set_tests_properties(e2e.harness.own-children-only PROPERTIES ENVIRONMENT "${WIREFRAME_E2E_ENV}"
                     TIMEOUT 60 LABELS e2e SKIP_RETURN_CODE 77)

# A test whose tools are missing is still registered: it reports itself skipped, with the reason.
set(WIREFRAME_SKIP_CODE 77)
function(wf_skipped_test name reason)
  add_test(NAME ${name} COMMAND bash -c "echo 'skipped: ${reason}'; exit ${WIREFRAME_SKIP_CODE}")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE ${WIREFRAME_SKIP_CODE} LABELS e2e)
endfunction()

find_program(XVFB Xvfb)
find_program(TMUX tmux)
find_program(XDOTOOL xdotool)
find_program(IMPORT import)
foreach(case picture error-hold break-hold software start-options remembered pictures-folder
             window-keys first-size remembered-place
             sizes paste keypad right-alt altgr
             keys-sigterm keys-sigint keys-close keys-x-killed keys-destroyed error-x-killed
             error-sigterm
             stopped-server stopped-sigterm stopped-sigint stopped-teardown installed
             no-window-libraries
             pointer)
  # Each case starts an X server of its own (window.sh).
  if(NOT TARGET wf_window_module)
    wf_skipped_test(e2e.window.${case} "built without the window module (WIREFRAME_WINDOW=OFF)")
  elseif(XVFB AND XDOTOOL AND IMPORT)
    add_test(NAME e2e.window.${case} COMMAND bash ${WIREFRAME_E2E}/window.sh ${case})
    # 77: a case that cannot run here says why and is reported as skipped.
    set_tests_properties(e2e.window.${case} PROPERTIES
                         ENVIRONMENT "${WIREFRAME_E2E_ENV};BUILD=${CMAKE_BINARY_DIR}"
                         TIMEOUT 120 LABELS e2e SKIP_RETURN_CODE 77)
  else()
    wf_skipped_test(e2e.window.${case} "Xvfb, xdotool or import (ImageMagick) is not installed")
  endif()
endforeach()

# The window on a Wayland compositor without a GPU (sway's headless back end).
find_program(SWAY sway)
foreach(case auto signal close software keymap-changes)
  if(NOT TARGET wf_window_module)
    wf_skipped_test(e2e.wayland.${case} "built without the window module (WIREFRAME_WINDOW=OFF)")
  elseif(SWAY)
    add_test(NAME e2e.wayland.${case} COMMAND bash ${WIREFRAME_E2E}/wayland.sh ${case})
    set_tests_properties(e2e.wayland.${case} PROPERTIES ENVIRONMENT "${WIREFRAME_E2E_ENV}"
                         TIMEOUT 120 LABELS e2e SKIP_RETURN_CODE 77)
  else()
    wf_skipped_test(e2e.wayland.${case} "sway is not installed")
  endif()
endforeach()

# The command line meeting the window and the terminal.
foreach(case window-colour-and-mute window-take-over window-ends-during-script
             window-closed-streams terminal-colour-and-mute terminal-take-over
             terminal-ends-during-script)
  set(name e2e.command-line.${case})
  if(case MATCHES "^window" AND NOT TARGET wf_window_module)
    wf_skipped_test(${name} "built without the window module (WIREFRAME_WINDOW=OFF)")
    continue()
  elseif(case MATCHES "^window" AND XVFB AND XDOTOOL AND IMPORT)
    add_test(NAME ${name} COMMAND bash ${WIREFRAME_E2E}/own_x.sh
                                  bash ${WIREFRAME_E2E}/command_line.sh ${case})
  elseif(case MATCHES "^terminal" AND TMUX)
    add_test(NAME ${name} COMMAND bash ${WIREFRAME_E2E}/command_line.sh ${case})
  else()
    wf_skipped_test(${name} "Xvfb, xdotool, import or tmux is not installed")
    continue()
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${WIREFRAME_E2E_ENV}" TIMEOUT 120
                       LABELS e2e)
endforeach()

foreach(way text-80x24 text-scrolled centred-160x50 pixels-330x60 signal-TERM signal-HUP
            signal-QUIT signal-USR1 signal-ALRM nohup stop-TSTP stop-TTIN stop-TTOU resize paste
            alt keys-ctrl-c keys-sigint golden-80x24 golden-120x40 golden-200x60 golden-320x100
            crlf-paste text-redirected no-terminal stall narrow-40x12 narrow-60x20
            narrow-79x25 tab-120x40 tab-200x60 dumb ascii-cells final-80x25)
  if(TMUX)
    add_test(NAME e2e.terminal.${way} COMMAND bash ${WIREFRAME_E2E}/terminal.sh ${way})
    set_tests_properties(e2e.terminal.${way} PROPERTIES ENVIRONMENT "${WIREFRAME_E2E_ENV}"
                         TIMEOUT 120 LABELS e2e)
  else()
    wf_skipped_test(e2e.terminal.${way} "tmux is not installed")
  endif()
endforeach()
