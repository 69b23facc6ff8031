// Addresses and query texts as settings, column profiles, drags and the tablet hand them over.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "stuff/QueryParser.h"
#include "stuff/Uri.h"

ZINDO_FUZZ_TARGET
{
    const auto text = core::strictUtf8Text (data, size);

    if (! text.has_value())
        return 0;

    const stuff::Uri address (*text);
    zindo::fuzz::keep (address.toString().length());

    // A valid address prints a text that reads back to the same address.
    if (address.isValid() && ! (stuff::Uri (address.toString()) == address))
        __builtin_trap();

    if (const auto query = stuff::parseQueryText (*text))
        zindo::fuzz::keep (query->serialize().length());

    zindo::fuzz::keep (stuff::decode (*text).length());
    return 0;
}
