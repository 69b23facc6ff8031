// Headers of the picture files the image titler is given: the size they state decides whether
// the picture is decoded at all. Whatever the bytes, the reader stays inside them and states a
// size that fits the header's fields.
#include "FuzzTarget.h"

#include "video/PictureHeader.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    const auto stated = video::readPictureSize (data, size);

    if (stated)
    {
        if (stated->width < -2147483648LL || stated->width > 4294967295LL || stated->height < 0 || stated->height > 4294967295LL)
            std::abort();

        zindo::fuzz::keep (stated->width + stated->height);
    }

    return 0;
}
