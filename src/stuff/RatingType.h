#pragma once

#include "lube/types/NumericTypes.h"

namespace stuff
{

/** The value type of a track's rating.

    For now a plain 32-bit integer; the rating's own text, stars and editor come with the
    browser views. */
class RatingType : public lube::Int32Type
{
public:
    static const RatingType& getInstance();

protected:
    RatingType() = default;
};

} // namespace stuff
