# Script mode: -DSOURCE_DIR -DBINARY_DIR -DHOST -DDEFAULT_HOST -DCXX_COMPILER
if(HOST STREQUAL DEFAULT_HOST)
  message(FATAL_ERROR "The second tree must use a host other than the default ${DEFAULT_HOST}")
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Failed (${status}): ${ARGN}")
  endif()
endfunction()

run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BINARY_DIR}" -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DVORNIK_PRIMARY_SERVICE_HOST=${HOST}"
    -DVORNIK_BUILD_SHELL=OFF -DVORNIK_BUILD_BENCHMARKS=OFF -DVORNIK_BUILD_FUZZERS=OFF)
run("${CMAKE_COMMAND}" --build "${BINARY_DIR}" --target vornik_resources_test --parallel 4)

# The test binary checks the page against the host named here, not against what it was built
# with, so a page that ignored the setting would fail.
find_program(test_binary vornik_resources_test PATHS "${BINARY_DIR}/tests/unit/resources"
             NO_DEFAULT_PATH REQUIRED)
run("${CMAKE_COMMAND}" -E env "VORNIK_EXPECTED_PRIMARY_HOST=${HOST}" "${test_binary}"
    "--gtest_filter=EmbeddedAssets.*")
