// A file of a skin: its text (UTF-8, UTF-16 either order, anything else) and, when it is an
// image, its header and, for small ones, the decoded picture.
#include "FuzzTarget.h"

#include "maquillage/SkinData.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    using namespace maquillage::skindata;

    const auto text = decodeText (data, size);
    zindo::fuzz::keep (text.toUpperCase().length());

    if (const auto bounds = probeImageSize (data, size))
    {
        if (bounds->getWidth() < 0 || bounds->getHeight() < 0)
            std::abort();

        // Larger pictures are valid but only slow the search down.
        if (bounds->getWidth() <= 256 && bounds->getHeight() <= 256)
        {
            const auto image = decodeImage (data, size);

            if (image.isValid() && (image.getWidth() > maxImageSide || image.getHeight() > maxImageSide))
                std::abort();
        }
    }

    return 0;
}
