# Turns the preset templates (graph documents, one .xml file each) into one C++ source that
# holds each as a raw string literal, named by its file's name without ".xml".
# cmake -DOUTPUT=<source.cpp> -DINPUTS=<a.xml;b.xml;...> -P EmbedTemplates.cmake

set(names "")
set(texts "")
list(SORT INPUTS)
foreach(input IN LISTS INPUTS)
  get_filename_component(name "${input}" NAME_WE)
  file(READ "${input}" text)
  string(FIND "${text}" ")zindo\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${input} holds the literal's closing sequence")
  endif()
  string(APPEND names "    \"${name}\",\n")
  string(APPEND texts "    R\"zindo(${text})zindo\",\n")
endforeach()
list(LENGTH INPUTS count)

file(WRITE "${OUTPUT}.tmp"
"// Generated from the preset templates by EmbedTemplates.cmake.\n\n"
"namespace midi::templates\n{\n"
"extern const char* const names[];\n"
"extern const char* const texts[];\n"
"extern const int count;\n\n"
"const char* const names[] = {\n${names}};\n\n"
"const char* const texts[] = {\n${texts}};\n\n"
"const int count = ${count};\n"
"} // namespace midi::templates\n")

# Keep the old file when nothing changed, so that nothing recompiles.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
