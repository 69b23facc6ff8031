// Anchored rectangles as layout texts and skins give them: four words resolved in a parent.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "vice/AnchoredRectangle.h"

#include <cmath>

ZINDO_FUZZ_TARGET
{
    const auto text = core::strictUtf8Text (data, size);

    if (! text.has_value())
        return 0;

    const vice::AnchoredRectangle placement (*text);
    const auto r = placement.getRectangle ({ 10.0, 20.0, 300.0, 200.0 });

    // Every resolved value is a whole number within the pixel limit, and a size never comes out
    // of the parent's minus-mode negative.
    for (const double v : { r.getX(), r.getY(), r.getWidth(), r.getHeight() })
        if (! (std::abs (v) <= vice::AnchoredRectangle::pixelLimit) || v != std::nearbyint (v))
            __builtin_trap();

    if (placement.widthMode == vice::AnchoredRectangle::parentSizeMinus && r.getWidth() < 0.0)
        __builtin_trap();

    zindo::fuzz::keep (r.getWidth());
    return 0;
}
