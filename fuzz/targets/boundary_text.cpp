// Texts a plug-in hands the program across the boundary: bytes become a string through the one
// boundary reader, which repairs what is not UTF-8; the wide form goes back and must read the
// same.
#include "FuzzTarget.h"

#include "pluginsdk/BoundaryText.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    const auto text = pluginsdk::boundaryText (reinterpret_cast<const char*> (data), size);
    zindo::fuzz::keep (text.toUpperCase().length() + text.getNumBytesAsUTF8());

    if (pluginsdk::boundaryText (pluginsdk::wideText (text)) != text)
        std::abort();

    // Whatever came out is valid UTF-8 and reads back unchanged.
    const auto bytes = text.toStdString();
    if (pluginsdk::boundaryText (bytes.data(), bytes.size()) != text)
        std::abort();

    return 0;
}
