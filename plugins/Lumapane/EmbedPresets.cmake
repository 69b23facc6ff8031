# Turns the controller-mapping presets (presets/*.xml) into one C++ source holding each document
# as a raw string literal, in the order of the files' names.
# cmake -DOUTPUT=<source.cpp> -DINPUTS=<a.xml;b.xml;...> -P EmbedPresets.cmake

set(names "")
set(texts "")
list(SORT INPUTS)
foreach(input IN LISTS INPUTS)
  get_filename_component(name "${input}" NAME_WE)
  file(READ "${input}" text)
  string(FIND "${text}" ")preset\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${input} holds the literal's closing sequence")
  endif()
  string(APPEND names "    \"${name}\",\n")
  string(APPEND texts "    R\"preset(${text})preset\",\n")
endforeach()
list(LENGTH INPUTS count)

file(WRITE "${OUTPUT}.tmp"
"// Generated from the controller-mapping presets by EmbedPresets.cmake.\n\n"
"namespace lumapanecore::presets\n{\n"
"extern const char* const names[];\n"
"extern const char* const texts[];\n"
"extern const int count;\n\n"
"const char* const names[] = {\n${names}};\n\n"
"const char* const texts[] = {\n${texts}};\n\n"
"const int count = ${count};\n"
"} // namespace lumapanecore::presets\n")

# Keep the old file when nothing changed, so that nothing recompiles.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
