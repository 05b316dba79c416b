# SPDX-License-Identifier: MIT
# cmake -DAPP=... -DSOURCE=... -DICON_MAKER=... -P assemble_app.cmake
# The installable form beside index.html (made already in APP): the manifest, the icons at 192
# and 512 px drawn by the program's own icon maker, and the service worker, whose cache is named
# by the hash of everything it keeps, so that each build's page replaces the last one's.
cmake_minimum_required(VERSION 3.25)
file(COPY ${SOURCE}/manifest.webmanifest DESTINATION ${APP})
set(icons ${APP}/icons.part)
file(REMOVE_RECURSE ${icons})
# Its first size is the window icon's, which the page does not use.
execute_process(COMMAND ${ICON_MAKER} ${icons} 64 192 512 RESULT_VARIABLE drawn)
if(NOT drawn EQUAL 0)
  message(FATAL_ERROR "the icon maker ${ICON_MAKER} failed")
endif()
foreach(size 192 512)
  file(COPY_FILE ${icons}/hicolor/${size}x${size}/apps/wireframe.png ${APP}/icon-${size}.png)
endforeach()
file(REMOVE_RECURSE ${icons})
set(kept "")
foreach(name index.html manifest.webmanifest icon-192.png icon-512.png)
  file(SHA256 ${APP}/${name} hash)
  string(APPEND kept "${hash}")
endforeach()
string(SHA256 hash "${kept}")
string(SUBSTRING ${hash} 0 16 hash)
file(READ ${SOURCE}/sw.js worker)
string(REPLACE "@HASH@" "${hash}" worker "${worker}")
file(WRITE ${APP}/sw.js.part "${worker}")
file(RENAME ${APP}/sw.js.part ${APP}/sw.js)
