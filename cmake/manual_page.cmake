# SPDX-License-Identifier: MIT
# cmake -DSCDOC=... -DSOURCE=page.scd -DPAGE=page.1.gz -P manual_page.cmake: the manual page
# from its scdoc source, compressed as Debian keeps manual pages (no name or time in the gzip
# header, so the same source gives the same file).
get_filename_component(page_dir ${PAGE} DIRECTORY)
get_filename_component(page_name ${PAGE} NAME_WLE)
execute_process(COMMAND ${SCDOC} INPUT_FILE ${SOURCE} OUTPUT_FILE ${page_dir}/${page_name}
                RESULT_VARIABLE scdoc_status)
if(NOT scdoc_status EQUAL 0)
  file(REMOVE ${page_dir}/${page_name})
  message(FATAL_ERROR "scdoc could not read ${SOURCE}")
endif()
# The dashes of option names are written as roff's unbreakable minus, so that a line never
# breaks inside an option (--key-\ndelay) and a copied option is what the program takes.
# Longest names first, so that one name inside another is not half replaced.
file(READ ${page_dir}/${page_name} roff)
string(REGEX MATCHALL "--[A-Za-z0-9][A-Za-z0-9-]*" options "${roff}")
set(by_length "")
foreach(option IN LISTS options)
  string(LENGTH "${option}" length)
  math(EXPR key "1000 - ${length}")
  list(APPEND by_length "${key}|${option}")
endforeach()
list(REMOVE_DUPLICATES by_length)
list(SORT by_length)
foreach(entry IN LISTS by_length)
  string(REGEX REPLACE "^[0-9]+[|]" "" option "${entry}")
  string(REPLACE "-" "\\-" unbreakable "${option}")
  string(REPLACE "${option}" "${unbreakable}" roff "${roff}")
endforeach()
file(WRITE ${page_dir}/${page_name} "${roff}")
execute_process(COMMAND gzip -9nf ${page_dir}/${page_name} RESULT_VARIABLE gzip_status)
if(NOT gzip_status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${page_dir}/${page_name}")
endif()
