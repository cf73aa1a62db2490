# Test helpers. Labels: unit (no display), webkit (real WebKitGTK in a private Xvfb),
# e2e (the real binary).
# Public conformance data, kept in the repository (tests/data/README.md names its origins).
set(VORNIK_TESTDATA_DIR "${PROJECT_SOURCE_DIR}/tests/data")

# vornik_add_unit_test(<name> SOURCES ... LIBS ...)
function(vornik_add_unit_test name)
  cmake_parse_arguments(arg "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gtest_main GTest::gmock
                                        vornik_warnings)
  target_compile_definitions(${name} PRIVATE VORNIK_TESTDATA_DIR="${VORNIK_TESTDATA_DIR}")
  gtest_discover_tests(${name} PROPERTIES LABELS unit TIMEOUT ${arg_TIMEOUT}
                       DISCOVERY_TIMEOUT 60)
endfunction()

# vornik_add_webkit_test(<name> SOURCES ... LIBS ... [ENVIRONMENT NAME=value]): each test case
# runs in its own process with its own Xvfb and session bus (see tests/support/private_display),
# started with the environment variable given, if any.
function(vornik_add_webkit_test name)
  cmake_parse_arguments(arg "" "TIMEOUT;ENVIRONMENT" "SOURCES;LIBS" ${ARGN})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} vornik_webkit_test_main GTest::gtest
                                        GTest::gmock vornik_warnings)
  target_compile_definitions(${name} PRIVATE VORNIK_TESTDATA_DIR="${VORNIK_TESTDATA_DIR}")
  set(environment)
  if(arg_ENVIRONMENT)
    set(environment ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name} PROPERTIES LABELS webkit TIMEOUT ${arg_TIMEOUT} ${environment}
                       DISCOVERY_TIMEOUT 60)
endfunction()
