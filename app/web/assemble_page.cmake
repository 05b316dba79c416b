# SPDX-License-Identifier: MIT
# cmake -DSHELL=... -DSTYLE=... -DPROGRAM=... -DPAGE=... -DOUT=... -P assemble_page.cmake
# Puts the style, the program (with its WebAssembly inside) and the page's script into the page
# itself, so that the one file works opened from disk as well as from a server.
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
file(WRITE ${OUT}.part "${html}")
file(RENAME ${OUT}.part ${OUT})
