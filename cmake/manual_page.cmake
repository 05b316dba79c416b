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
execute_process(COMMAND gzip -9nf ${page_dir}/${page_name} RESULT_VARIABLE gzip_status)
if(NOT gzip_status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${page_dir}/${page_name}")
endif()
