#include "lube/NumberFormatter.h"

#include "core/OutsideText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace lube
{

bool NumberFormatter::isValid (const juce::String& text) const
{
    double scratch = 0.0;
    return parse (text, scratch);
}

//==============================================================================
DecimalNumberFormatter::DecimalNumberFormatter (int decimalPlaces, const juce::String& unitSuffix, bool emptyMeansNaN)
    : decimals (decimalPlaces), suffix (unitSuffix), emptyIsNaN (emptyMeansNaN)
{
}

juce::String DecimalNumberFormatter::format (double number) const
{
    if (decimals < 0)
        return juce::String (number);

    if (emptyIsNaN && std::isnan (number))
        return {};

    if (decimals > 0)
        return juce::String (number, decimals) + suffix;

    // nearbyint follows the default rounding mode: halves go to the even neighbour. Whole numbers
    // are written in 64 bits so that large counts and sizes (unsigned 32-bit and 64-bit values)
    // show as they are instead of stopping at the 32-bit limit.
    const double whole = std::isnan (number) ? 0.0 : std::nearbyint (number);
    constexpr double lowest = -9223372036854775808.0;     // -2^63, exact in a double
    constexpr double highestPlusOne = 9223372036854775808.0; // 2^63
    const auto integer = whole >= highestPlusOne ? std::numeric_limits<std::int64_t>::max()
                                                 : static_cast<std::int64_t> (std::max (lowest, whole));

    return juce::String (integer) + suffix;
}

bool DecimalNumberFormatter::parse (const juce::String& text, double& number) const
{
    auto rest = text.trim();

    if (suffix.isNotEmpty() && rest.endsWith (suffix))
        rest = rest.dropLastCharacters (suffix.length());

    while (rest.startsWithChar ('+'))
        rest = rest.substring (1).trim();

    rest = rest.retainCharacters ("0123456789.-");

    if (rest.isNotEmpty())
    {
        number = core::doubleFromText (rest);
        return true;
    }

    if (! emptyIsNaN)
        return false;

    number = std::numeric_limits<double>::quiet_NaN();
    return true;
}

} // namespace lube
