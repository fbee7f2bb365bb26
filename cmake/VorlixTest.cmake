# vorlix_add_test(<name> SOURCES <files...> [LIBS <libs...>] [ARGS <args...>] [LABELS <labels...>])
#
# Builds a GoogleTest executable and registers it with CTest. In the native build the
# test runs directly (under the sanitizers when VORLIX_SANITIZE is on). In the Windows
# build it runs under Wine through scripts/wine-run.sh, inside the Wine test bench that
# the "winebench" fixture starts and stops (private WINEPREFIX, Xvfb, one wineserver).
set(VORLIX_BENCH_DIR ${CMAKE_BINARY_DIR}/winebench CACHE INTERNAL "")
set(VORLIX_WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh CACHE INTERNAL "")

function(vorlix_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ARGS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  vorlix_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vorlix_gtest_main)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(WIN32)
    add_test(NAME ${name} COMMAND ${VORLIX_WINE_RUN} ${VORLIX_BENCH_DIR} $<TARGET_FILE:${name}> ${T_ARGS})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED winebench LABELS "windows;${T_LABELS}" TIMEOUT ${T_TIMEOUT})
  else()
    add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
    set_tests_properties(${name} PROPERTIES LABELS "native;${T_LABELS}" TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
  endif()
endfunction()

# vorlix_add_wine_check(<name> COMMAND <cmd...>): a non-GoogleTest check (a script) that
# needs the Wine bench; the script gets VORLIX_BENCH_DIR and VORLIX_WINE_RUN in its environment.
function(vorlix_add_wine_check name)
  cmake_parse_arguments(T "" "TIMEOUT" "COMMAND" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${T_COMMAND})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED winebench LABELS windows TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "VORLIX_BENCH_DIR=${VORLIX_BENCH_DIR};VORLIX_WINE_RUN=${VORLIX_WINE_RUN}")
endfunction()
