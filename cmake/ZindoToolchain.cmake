# Compiler cache and linker choices. Both are optional: the build works without them.

find_program(ZINDO_CCACHE ccache)
if(ZINDO_CCACHE)
  # The cache lives outside the clone (ccache's default folder), and paths are hashed relative
  # to the source tree so that a fresh clone elsewhere reuses the same objects.
  set(_zindo_launcher
      ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros ${ZINDO_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_zindo_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_zindo_launcher})
endif()

find_program(ZINDO_MOLD mold)
if(ZINDO_MOLD)
  # --no-fork: mold otherwise returns while a child of its own may still hold the output open,
  # and the test discovery that runs the new executable at once then fails with "Text file busy".
  add_link_options(-fuse-ld=mold -Wl,--no-fork)
endif()

# Debug information: line tables only by default (-g1). Stack traces, sanitizer reports and
# profilers name functions, files and lines with them, and the four build folders of a test run
# (main, RealtimeSanitizer, fuzz, ThreadSanitizer) fit on a small disk: full information made
# the main build alone about 19 GB. -DZINDO_FULL_DEBUG_INFO=ON gives the debugger's variables too.
option(ZINDO_FULL_DEBUG_INFO "Full debug information (-g) instead of line tables (-g1)" OFF)
if(NOT ZINDO_FULL_DEBUG_INFO)
  foreach(_lang C CXX)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${_lang}_FLAGS_RELWITHDEBINFO
           "${CMAKE_${_lang}_FLAGS_RELWITHDEBINFO}")
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${_lang}_FLAGS_DEBUG
           "${CMAKE_${_lang}_FLAGS_DEBUG}")
  endforeach()
endif()

# The line tables are most of each linked program's size (about 60 of a test program's 100 MB),
# and every test program carries its own copy of the libraries' tables: the linker compresses
# them (zlib, which gdb, llvm-symbolizer and the sanitizers' symbolizers all read), so that the
# four build folders of a test run need about half the disk they did.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,--compress-debug-sections=zlib" ZINDO_LINKER_COMPRESSES_DEBUG)
if(ZINDO_LINKER_COMPRESSES_DEBUG)
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

# Warnings for our own code. JUCE's sources get the same flags through the library that
# compiles them; their warnings are switched off there, not here.
set(ZINDO_WARNINGS -Wall -Wextra)

# Audio-thread entry points are checked by RealtimeSanitizer when built with clang 20 or later
# and -DZINDO_RTSAN=ON (scripts/rtsan-tests.sh builds and runs the audio-path tests that way).
option(ZINDO_RTSAN "Build with RealtimeSanitizer (clang 20+)" OFF)
if(ZINDO_RTSAN)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 20)
    message(FATAL_ERROR "ZINDO_RTSAN needs clang 20 or later, not ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}")
  endif()
  add_compile_options(-fsanitize=realtime)
  add_link_options(-fsanitize=realtime)
  # Without delayed parsing clang rejects a template constructor of JUCE 7.0.5's
  # juce_AudioPluginInstance.h, which the engine's headers include.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fdelayed-template-parsing>
                      $<$<COMPILE_LANGUAGE:CXX>:-Wno-delayed-template-parsing-in-cxx20>)
endif()

# Fuzz targets (fuzz/) with libFuzzer, AddressSanitizer and UBSan: clang only, off by default,
# built in a folder of their own by scripts/fuzz-tests.sh. JUCE 7.0.5 needs delayed template
# parsing under recent clang.
option(ZINDO_FUZZ "Build the libFuzzer targets with ASan and UBSan (clang)" OFF)
if(ZINDO_FUZZ)
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -fdelayed-template-parsing -Wno-delayed-template-parsing-in-cxx20)
  add_link_options(-fsanitize=address,undefined)
endif()

# The threaded modules' tests are also run under ThreadSanitizer (scripts/tsan-tests.sh), in a
# build folder of their own.
option(ZINDO_TSAN "Build with ThreadSanitizer" OFF)
if(ZINDO_TSAN)
  add_compile_options(-fsanitize=thread)
  add_link_options(-fsanitize=thread)
endif()

# The fuzz and ThreadSanitizer builds compile at -O1 (after the build type's -O2, so it wins):
# about a third less compile time for the two largest sanitizer builds, and what those
# sanitizers find does not depend on it. The RealtimeSanitizer build, the smallest, keeps -O2.
if(ZINDO_FUZZ OR ZINDO_TSAN)
  add_compile_options(-O1)
endif()

# Plug-in libraries are linked with every symbol resolved (-z defs), except under a sanitizer,
# whose run-time the executable brings and the library reaches only at load.
if(ZINDO_FUZZ OR ZINDO_TSAN OR ZINDO_RTSAN)
  set(ZINDO_PLUGIN_LINK_OPTIONS "")
else()
  set(ZINDO_PLUGIN_LINK_OPTIONS -Wl,-z,defs)
endif()
