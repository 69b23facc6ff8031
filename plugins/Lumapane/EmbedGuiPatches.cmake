# Turns the skin patch descriptors and fragments (guipatch/**, menupatch/**) into one C++ source
# holding each file as a raw string literal under its resource name: the path below the plug-in's
# folder with backslashes ("guipatch\mixer\style.xml").
# cmake -DOUTPUT=<source.cpp> -DROOT=<plug-in folder> -DINPUTS=<a;b;...> -P EmbedGuiPatches.cmake

set(entries "")
list(SORT INPUTS)
foreach(input IN LISTS INPUTS)
  file(RELATIVE_PATH name "${ROOT}" "${input}")
  string(REPLACE "/" "\\\\" name "${name}")
  file(READ "${input}" text)
  string(FIND "${text}" ")patch\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${input} holds the literal's closing sequence")
  endif()
  string(APPEND entries "    { \"${name}\", R\"patch(${text})patch\" },\n")
endforeach()
list(LENGTH INPUTS count)

file(WRITE "${OUTPUT}.tmp"
"// Generated from the skin patch files by EmbedGuiPatches.cmake.\n\n"
"#include \"GuiPatches.h\"\n\n"
"namespace lumapanecore::patchresources\n{\n"
"const EmbeddedText entries[] = {\n${entries}};\n\n"
"const int count = ${count};\n"
"} // namespace lumapanecore::patchresources\n")

file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
