# The platform tests also cover the back ends' own logic.
if(TARGET platform_test)
  target_link_libraries(platform_test PRIVATE wf_platform_headless wf_platform_terminal)
endif()
