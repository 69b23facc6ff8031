# Helpers that keep every module, test and benchmark target built the same way.

# zindo_reuse_pch(<target> <donor>)
# Compiles <target> with the donor's precompiled header (src/CMakeLists.txt), when there is one.
function(zindo_reuse_pch target donor)
  if(TARGET ${donor})
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
endfunction()

# The modules whose types and state the program shares with the video plug-in (LumapaneFull.so):
# the plug-in object derives from the control system's classes, reads settings and starts the
# vector layer, and both sides pass JUCE objects across. Each of these is a shared library in
# build/bin (beside Zindo and the plug-in, which find them through RUNPATH $ORIGIN), linked by
# the program, the plug-in and the tests alike, so that the process holds one copy of their code
# and statics, and of JUCE's (src/CMakeLists.txt): one message manager, one timer thread, one
# Desktop, one list of DeletedAtShutdown objects. The plug-in opens its video files through the
# media layer's one open function for outside media, under the same codec locks as the host.
# Both sides open cameras through the one capture layer (video_capture).
# Every other module stays a static library.
set(ZINDO_SHARED_MODULES core trace graph vsp pipes babylon vice lube_tokens lube mapping control settings media video_capture)

# zindo_module(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# One library per folder under src/, named zindo_<name>, alias zindo::<name>: static, or shared
# for the modules of ZINDO_SHARED_MODULES.
function(zindo_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  set(target zindo_${name})
  if(name IN_LIST ZINDO_SHARED_MODULES)
    add_library(${target} SHARED ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
  else()
    add_library(${target} STATIC ${ARG_SOURCES})
  endif()
  add_library(zindo::${name} ALIAS ${target})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_compile_options(${target} PRIVATE ${ZINDO_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  zindo_reuse_pch(${target} zindo_pch_lib)
endfunction()

# zindo_test(<name> SOURCES ... DEPS ... [DISPLAY] [TIMEOUT seconds] [PROCESSORS n])
# One GoogleTest executable per module; DISPLAY marks tests that need an X server. TIMEOUT
# (default 300 s) bounds each of its tests. PROCESSORS is what one of its tests keeps busy (a
# test that starts the shipped program with its own X and JACK servers): ctest -j counts it, so
# a loaded machine does not starve the program a test drives by its mouse and keys.
function(zindo_test name)
  cmake_parse_arguments(ARG "DISPLAY" "TIMEOUT;PROCESSORS" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(target ${name}_test)
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${ZINDO_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} zindo_test_support GTest::gtest GTest::gmock)
  zindo_reuse_pch(${target} zindo_pch_exe)
  # Each test on the X display runs on a server of its own (scripts/own-display.sh), since
  # keyboard focus and the pointer are server-wide: so they run side by side, and no test takes
  # the focus from another.
  # The others get a display that never exists: JUCE falls back to :0 when none is named, and
  # :0 is often another test's own server, which ends under whoever else came to it.
  # Every test also has a /dev/shm of its own where the machine allows it (scripts/own-shm.sh):
  # JACK's clients are known there by name alone, across servers.
  if(ARG_DISPLAY)
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
      "${PROJECT_SOURCE_DIR}/scripts/own-shm.sh;${PROJECT_SOURCE_DIR}/scripts/own-display.sh")
    set(properties LABELS display)
  else()
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/scripts/own-shm.sh")
    set(properties LABELS module ENVIRONMENT_MODIFICATION "DISPLAY=set:unix:65535")
  endif()
  if(ARG_PROCESSORS)
    list(APPEND properties PROCESSORS ${ARG_PROCESSORS})
  endif()
  # Tests never read or write the settings of the user who runs them: their home is in the build.
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties} TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "HOME=${CMAKE_BINARY_DIR}/test-home")
endfunction()

# zindo_benchmark(<name> SOURCES ... DEPS ... [NO_PCH] [DISPLAY])
# NO_PCH: the benchmark does not build on JUCE (the tablet-remote library's), so it takes no
# share of the precompiled header.
# DISPLAY: its benchmarks draw; started without an X display it says so and exits with 1
# (bench/RequireDisplay.cpp). A program whose benchmarks only partly need a display skips those
# with bench_support::skipWantingADisplay (bench/NeedsDisplay.h) and ends with 1 after the rest.
function(zindo_benchmark name)
  cmake_parse_arguments(ARG "NO_PCH;DISPLAY" "" "SOURCES;DEPS" ${ARGN})
  set(target ${name}_bench)
  add_executable(${target} ${ARG_SOURCES})
  if(ARG_DISPLAY)
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/bench/RequireDisplay.cpp")
    target_link_libraries(${target} PRIVATE PkgConfig::JUCEDEPS)
  endif()
  target_compile_options(${target} PRIVATE ${ZINDO_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark zindo_bench_main)
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/bench")
  if(NOT ARG_NO_PCH)
    zindo_reuse_pch(${target} zindo_pch_bench)
  endif()
endfunction()
