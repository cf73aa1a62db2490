# Test helpers. Labels: unit (no display), webkit (real WebKitGTK in a private Xvfb),
# e2e (the real binary).
set(VORNIK_TESTDATA_DIR "${PROJECT_SOURCE_DIR}/../shared/testdata" CACHE PATH
    "Public conformance data used by the tests")

# vornik_add_<kind>_test(<name> SOURCES ... LIBS ... [TIMEOUT seconds] [ENVIRONMENT NAME=value]):
# one GoogleTest program whose cases CTest runs under the label <kind>, with the environment
# variable given, if any.
function(vornik_add_gtest name label main)
  cmake_parse_arguments(arg "" "TIMEOUT;ENVIRONMENT" "SOURCES;LIBS" ${ARGN})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} ${main} GTest::gtest GTest::gmock
                                        vornik_warnings)
  target_compile_definitions(${name} PRIVATE VORNIK_TESTDATA_DIR="${VORNIK_TESTDATA_DIR}")
  set(environment)
  if(arg_ENVIRONMENT)
    set(environment ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name} PROPERTIES LABELS ${label} TIMEOUT ${arg_TIMEOUT} ${environment}
                       DISCOVERY_TIMEOUT 60)
endfunction()

function(vornik_add_unit_test name)
  vornik_add_gtest(${name} unit GTest::gtest_main ${ARGN})
endfunction()

# Each test case runs in its own process with its own Xvfb and session bus (see
# tests/support/private_session).
function(vornik_add_webkit_test name)
  vornik_add_gtest(${name} webkit vornik_webkit_test_main ${ARGN})
endfunction()
