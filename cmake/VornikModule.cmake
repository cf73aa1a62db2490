# vornik_add_module(<target> [HEADER_ONLY] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library of every .cpp in the calling directory (HEADER_ONLY: an interface library
# of its headers). Its headers are included as "<dir>/<name>.hpp", <dir> being the directory's
# path under src/.
#
# Layering: no target sees src/ as a whole. Each module publishes only its own headers, through
# a folder of links of its own in the build tree, so a module reaches the headers of exactly the
# modules it links. Including any other module's header fails to compile.
function(vornik_add_module target)
  cmake_parse_arguments(arg "HEADER_ONLY" "" "PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(arg_HEADER_ONLY)
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${arg_PUBLIC_LIBS})
    vornik_publish_headers(${target} INTERFACE)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    message(FATAL_ERROR "${target}: no sources in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC ${arg_PUBLIC_LIBS} PRIVATE ${arg_PRIVATE_LIBS}
                                                                   vornik_warnings)
  vornik_publish_headers(${target} PUBLIC)
endfunction()

# vornik_publish_headers(<target> PUBLIC|INTERFACE)
# Puts the headers of the calling directory, and only those, on the include path of <target>
# and of whatever links it.
function(vornik_publish_headers target scope)
  file(RELATIVE_PATH dir "${PROJECT_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}")
  if(dir MATCHES "^\\.\\.")
    message(FATAL_ERROR "${target}: ${CMAKE_CURRENT_SOURCE_DIR} is not under src/")
  endif()
  file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.hpp")
  set(root "${PROJECT_BINARY_DIR}/published_headers/${target}")
  # Rebuilt at every configure, so a removed header is gone from the path too.
  file(REMOVE_RECURSE "${root}")
  file(MAKE_DIRECTORY "${root}/${dir}")
  foreach(header IN LISTS headers)
    get_filename_component(name "${header}" NAME)
    file(CREATE_LINK "${header}" "${root}/${dir}/${name}" SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} "${root}")
endfunction()
