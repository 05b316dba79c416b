# SPDX-License-Identifier: MIT
# cmake -DSHELL=... -DSTYLE=... -DPROGRAM=... -DPAGE=... -DOUT=... [-DHEAD=...] -P assemble_page.cmake
# Puts the style, the program (with its WebAssembly inside) and the page's script into the page
# itself, so that the one file works opened from disk as well as from a server. HEAD, when
# given, is a file of lines for the page's head (the installable form's manifest).
cmake_minimum_required(VERSION 3.25)
file(READ ${SHELL} html)
foreach(part STYLE PROGRAM PAGE)
  file(READ ${${part}} text)
  string(FIND "${text}" "</script" closing)
  string(FIND "${text}" "</style" closing_style)
  if(NOT closing EQUAL -1 OR NOT closing_style EQUAL -1)
    message(FATAL_ERROR "${${part}} would end its element early")
  endif()
  string(REPLACE "@${part}@" "${text}" html "${html}")
endforeach()
set(head "")
if(HEAD)
  file(READ ${HEAD} head)
  # Its licence line is the file's, not the page's (which has its own).
  string(REGEX REPLACE "^<!-- SPDX-License-Identifier: [^>]* -->\n" "" head "${head}")
endif()
string(REPLACE "@HEAD@\n" "${head}" html "${html}")
file(WRITE ${OUT}.part "${html}")
file(RENAME ${OUT}.part ${OUT})
