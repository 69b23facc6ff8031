# Turns one translation table into a C++ source holding its exact bytes.
# cmake -DINPUT=<table.txt> -DOUTPUT=<source.cpp> -DSYMBOL=<array name> -P EmbedTable.cmake

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
set(sixteen "0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,")
string(REGEX REPLACE "(${sixteen})" "\\1\n    " bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)

file(WRITE "${OUTPUT}.tmp"
"// Generated from ${name} by EmbedTable.cmake.\n"
"#include <cstddef>\n\n"
"namespace babylon::tables\n{\n"
"extern const unsigned char ${SYMBOL}[];\n"
"extern const std::size_t ${SYMBOL}Size;\n\n"
"const unsigned char ${SYMBOL}[] = {\n    ${bytes}0x00 };\n"
"const std::size_t ${SYMBOL}Size = ${size};\n"
"} // namespace babylon::tables\n")

# Keep the old file when nothing changed, so that nothing recompiles.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
