#pragma once

#include "lube/Range.h"

namespace lube
{

/** What a numeric value type tells editors and formatters about its numbers: where an editor
    starts, by how much it steps, and which values are valid (outside the range a number shows
    as empty text). A plain record, filled by getNumericInfo. */
class NumericInfo
{
public:
    /** No valid value (the range ]0, 0[), default 0, step 0. */
    NumericInfo() noexcept : range (0.0, true, 0.0, true) {}

    NumericInfo (const Range<double>& validRange, double defaultNumber, double stepSize)
        : defaultValue (defaultNumber), step (stepSize), range (validRange)
    {
    }

    double defaultValue = 0.0;
    double step = 0.0;
    Range<double> range;
};

} // namespace lube
