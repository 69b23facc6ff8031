#pragma once

#include <cmath>

namespace audio
{

/** The mel scale of the unit effects' frequency controls: mel (f) = 1127.01048 x ln (1 + f / 700). */
inline double mel (double hertz) noexcept
{
    return 1127.01048 * std::log (1.0 + hertz / 700.0);
}

inline double hertzFromMel (double m) noexcept
{
    return 700.0 * (std::exp (m / 1127.01048) - 1.0);
}

/** A frequency range spread evenly on the mel scale: normalised 0 is the lower bound, 1 the
    upper, 0.5 the frequency halfway between them in mel. A plain value. */
class MelRange
{
public:
    MelRange (double lowHertz, double highHertz) noexcept : low (mel (lowHertz)), high (mel (highHertz)) {}

    double hertzAt (double normalised) const noexcept { return hertzFromMel (low + (high - low) * normalised); }
    double normalisedOf (double hertz) const noexcept { return (mel (hertz) - low) / (high - low); }

private:
    double low;
    double high;
};

} // namespace audio
