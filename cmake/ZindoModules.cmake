# Helpers that keep every module, test and benchmark target built the same way.

# zindo_module(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# One static library per folder under src/, named zindo_<name>, alias zindo::<name>.
function(zindo_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  set(target zindo_${name})
  add_library(${target} STATIC ${ARG_SOURCES})
  add_library(zindo::${name} ALIAS ${target})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_compile_options(${target} PRIVATE ${ZINDO_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# zindo_test(<name> SOURCES ... DEPS ... [DISPLAY])
# One GoogleTest executable per module; DISPLAY marks tests that need an X server.
function(zindo_test name)
  cmake_parse_arguments(ARG "DISPLAY" "" "SOURCES;DEPS" ${ARGN})
  set(target ${name}_test)
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${ZINDO_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} zindo_test_support GTest::gtest GTest::gmock)
  # Tests on the X display share one server, and keyboard focus is server-wide: they run one
  # at a time so that no test takes the focus from another.
  if(ARG_DISPLAY)
    set(properties LABELS display RESOURCE_LOCK x_display)
  else()
    set(properties LABELS module)
  endif()
  # Tests never read or write the settings of the user who runs them: their home is in the build.
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties} TIMEOUT 300 ENVIRONMENT "HOME=${CMAKE_BINARY_DIR}/test-home")
endfunction()

# zindo_benchmark(<name> SOURCES ... DEPS ...)
function(zindo_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set(target ${name}_bench)
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${ZINDO_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
