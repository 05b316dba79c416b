# wf_library(name [deps...]): one library target per source folder, from every .cpp in it.
# A folder that so far holds only headers becomes an interface library.
function(wf_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(wf_${name} STATIC ${sources})
    target_include_directories(wf_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(wf_${name} PUBLIC ${ARGN})
  else()
    add_library(wf_${name} INTERFACE)
    target_include_directories(wf_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(wf_${name} INTERFACE ${ARGN})
  endif()
endfunction()
