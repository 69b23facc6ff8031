// Bytes from outside becoming text: strict UTF-8, the Latin-1 fallback, percent-decoding and
// addresses; every text that comes out is used the ways the program uses it.
#include "FuzzTarget.h"

#include "core/AddressText.h"
#include "core/OutsideText.h"

ZINDO_FUZZ_TARGET
{
    const auto strict = core::strictUtf8Text (data, size);

    if (strict.has_value())
        zindo::fuzz::keep (strict->toUpperCase().length() + strict->substring (1, 5).hash());

    const auto text = core::utf8OrLatin1Text (data, size);
    zindo::fuzz::keep (text.toUpperCase().toLowerCase().getNumBytesAsUTF8() + text.dropLastCharacters (3).length());

    const auto address = core::splitAddress (text);
    zindo::fuzz::keep (address.domain.length() + address.getParameter ("value").length());
    zindo::fuzz::keep (core::percentDecoded (text).toUpperCase().length());
    return 0;
}
