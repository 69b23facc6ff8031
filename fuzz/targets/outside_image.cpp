// An image file from outside: a skin's picture, a track's artwork.
#include "FuzzTarget.h"

#include "core/OutsideImage.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    // Small limits keep each run quick; the checks are the same at any size.
    const auto image = core::decodeOutsideImage (data, size, { 1 << 20, 256 });

    if (image.isValid() && (image.getWidth() > 256 || image.getHeight() > 256))
        std::abort();

    if (image.isValid())
        zindo::fuzz::keep (image.getPixelAt (image.getWidth() - 1, image.getHeight() - 1).getARGB());

    return 0;
}
