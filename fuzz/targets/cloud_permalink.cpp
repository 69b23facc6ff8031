// A remote track's cloud properties, as an online service's answer left them in the collection:
// the information pane's File section takes the track's web address from them.
#include "FuzzTarget.h"

#include "vmod/TrackInfoSections.h"

#include "core/OutsideText.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    const auto text = core::strictUtf8Text (data, size);

    if (! text.has_value())
        return 0;

    const auto permalink = vmod::permalinkOf (*text);

    // The address is a value of the document, never more than the document holds.
    if (permalink.length() > text->length())
        std::abort();

    zindo::fuzz::keep (permalink.length());
    return 0;
}
