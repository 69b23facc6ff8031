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
  add_link_options(-fuse-ld=mold)
endif()

# Warnings for our own code. JUCE's sources get the same flags through the library that
# compiles them; their warnings are switched off there, not here.
set(ZINDO_WARNINGS -Wall -Wextra)

# Audio-thread entry points are checked by RealtimeSanitizer when built with clang 20 or later
# and -DZINDO_RTSAN=ON.
option(ZINDO_RTSAN "Build with RealtimeSanitizer (clang 20+)" OFF)
if(ZINDO_RTSAN)
  add_compile_options(-fsanitize=realtime)
  add_link_options(-fsanitize=realtime)
endif()

# The threaded modules' tests are also run under ThreadSanitizer (scripts/tsan-tests.sh), in a
# build folder of their own.
option(ZINDO_TSAN "Build with ThreadSanitizer" OFF)
if(ZINDO_TSAN)
  add_compile_options(-fsanitize=thread)
  add_link_options(-fsanitize=thread)
endif()
