# vornik_add_module(<target> [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library of every .cpp in the calling directory, with src/ on its include path.
# A directory without sources yet gives an interface library, so the tree always configures.
function(vornik_add_module target)
  cmake_parse_arguments(arg "" "" "PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC ${arg_PUBLIC_LIBS} PRIVATE ${arg_PRIVATE_LIBS}
                                                                     vornik_warnings)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} INTERFACE ${arg_PUBLIC_LIBS})
  endif()
endfunction()
