# Third-party libraries, all from Debian's packages (scripts/install-deps.sh installs them).

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# --- JUCE ---------------------------------------------------------------------------------
find_package(JUCE 7.0.5 CONFIG REQUIRED)
# Debian's JUCE is unbundled: the codecs and image libraries come from the system.
pkg_check_modules(JUCEDEPS REQUIRED IMPORTED_TARGET
  alsa freetype2 fontconfig libcurl libpng libjpeg flac vorbis vorbisfile vorbisenc ogg zlib
  x11 xext xinerama xrandr xcursor gl)

# --- V8, from Debian's libnode unpacked into .deps ------------------------------------------
set(ZINDO_DEPS_DIR "${CMAKE_SOURCE_DIR}/.deps" CACHE PATH "Folder of the unpacked libnode")
find_path(V8_INCLUDE_DIR v8.h
  PATHS "${ZINDO_DEPS_DIR}/usr/include/node" NO_DEFAULT_PATH REQUIRED)
find_library(V8_NODE_LIBRARY NAMES node libnode.so.108
  PATHS "${ZINDO_DEPS_DIR}/usr/lib/x86_64-linux-gnu" NO_DEFAULT_PATH REQUIRED)
add_library(zindo::v8 SHARED IMPORTED GLOBAL)
set_target_properties(zindo::v8 PROPERTIES
  IMPORTED_LOCATION "${V8_NODE_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${V8_INCLUDE_DIR}")
# libnode is built without pointer compression and without the sandbox; never define
# V8_COMPRESS_POINTERS or V8_ENABLE_SANDBOX.
get_filename_component(V8_LIBRARY_DIR "${V8_NODE_LIBRARY}" DIRECTORY)
list(APPEND CMAKE_BUILD_RPATH "${V8_LIBRARY_DIR}")

# --- pugixml: underneath the reader of XML from outside ------------------------------------
find_package(pugixml CONFIG REQUIRED)

# --- expat: underneath the streaming reader of other programs' library files ---------------
find_package(EXPAT REQUIRED)

# --- Test and benchmark frames --------------------------------------------------------------
if(ZINDO_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZINDO_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
