# Turns the renderer's asset files into one C++ source of byte arrays, in the manifest's order.
# cmake -DMANIFEST=<assets/manifest.txt> -DOUTPUT=<source.cpp> -P EmbedAssets.cmake

get_filename_component(folder "${MANIFEST}" DIRECTORY)
file(STRINGS "${MANIFEST}" lines)
set(arrays "")
set(shaders "")
set(images "")
set(index 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  string(REPLACE "|" ";" fields "${line}")
  list(GET fields 0 kind)
  list(GET fields 1 name)
  list(GET fields 2 path)
  file(READ "${folder}/${path}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char asset${index}[] = { ${bytes}0x00 };\n")
  # The embedded names use "\" between folders; in C++ text that is "\\".
  string(REPLACE "\\" "\\\\" quoted "${name}")
  if(kind STREQUAL "image")
    string(APPEND images "    { \"${quoted}\", asset${index}, ${size} },\n")
  else()
    string(APPEND shaders "    { \"${quoted}\", asset${index}, ${size} },\n")
  endif()
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}.tmp"
"// Generated from the renderer's assets by EmbedAssets.cmake.\n"
"#include \"video/EmbeddedAssets.h\"\n\n"
"namespace video::assets\n{\nnamespace\n{\n${arrays}} // namespace\n\n"
"const Entry shaderEntries[] = {\n${shaders}};\n"
"const Entry imageEntries[] = {\n${images}};\n"
"const int shaderEntryCount = (int) (sizeof (shaderEntries) / sizeof (shaderEntries[0]));\n"
"const int imageEntryCount = (int) (sizeof (imageEntries) / sizeof (imageEntries[0]));\n"
"} // namespace video::assets\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
