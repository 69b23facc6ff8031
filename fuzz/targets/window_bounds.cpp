// A window's stored bounds, as the settings file holds them: a parsed text writes back to the
// same rectangle.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "program/ui/WindowBounds.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    const auto text = core::strictUtf8Text (data, size);

    if (! text.has_value())
        return 0;

    if (const auto bounds = brelvox::parseWindowBounds (*text))
    {
        if (bounds->getWidth() <= 0 || bounds->getHeight() <= 0)
            std::abort();

        const auto again = brelvox::parseWindowBounds (brelvox::windowBoundsToText (*bounds));

        if (! again.has_value() || *again != *bounds)
            std::abort();

        zindo::fuzz::keep (bounds->getX());
    }

    return 0;
}
