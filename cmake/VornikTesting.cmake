# Test helpers. Labels: unit (no display), webkit (real WebKitGTK in a private Xvfb),
# e2e (the real binary).
# Public conformance data, kept in the repository (tests/data/README.md names its origins).
set(VORNIK_TESTDATA_DIR "${PROJECT_SOURCE_DIR}/tests/data")

# vornik_add_gtest(<name> <label> MAIN <libraries with main()> SOURCES ... LIBS ... [TIMEOUT s]
#                  [ENVIRONMENT NAME=value]): the tests run with the environment variable
# given, if any.
function(vornik_add_gtest name label)
  cmake_parse_arguments(arg "" "TIMEOUT;ENVIRONMENT" "MAIN;SOURCES;LIBS" ${ARGN})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} ${arg_MAIN} GTest::gtest GTest::gmock
                                        vornik_warnings)
  target_compile_definitions(${name} PRIVATE VORNIK_TESTDATA_DIR="${VORNIK_TESTDATA_DIR}")
  set(environment)
  if(arg_ENVIRONMENT)
    set(environment ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name} PROPERTIES LABELS ${label} TIMEOUT ${arg_TIMEOUT} ${environment}
                       DISCOVERY_TIMEOUT 60)
endfunction()

# vornik_add_unit_test(<name> SOURCES ... LIBS ... [TIMEOUT s])
function(vornik_add_unit_test name)
  vornik_add_gtest(${name} unit MAIN GTest::gtest_main ${ARGN})
endfunction()

# vornik_add_webkit_test(<name> SOURCES ... LIBS ... [TIMEOUT s] [ENVIRONMENT NAME=value]): each
# test runs in a process of its own, with its own Xvfb, session bus and home
# (tests/support/webkit_test_main.cpp).
function(vornik_add_webkit_test name)
  vornik_add_gtest(${name} webkit MAIN vornik_webkit_test_main ${ARGN})
endfunction()
