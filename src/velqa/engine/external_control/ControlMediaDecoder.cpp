#include "velqa/engine/external_control/ControlMediaDecoder.h"

#include <cmath>

namespace velqa
{

const TimecodeState& TimecodeState::getDefault()
{
    static const TimecodeState block = []
    {
        TimecodeState s;
        const double one = 1.0;
        std::memcpy (s.bytes.data() + 16, &one, sizeof (one));
        return s;
    }();

    return block;
}

void ControlMediaDecoder::setGain (double linear) noexcept
{
    const double clamped = juce::jlimit (0.0, 1000.0, linear);
    const double db = 20.0 * std::log10 (juce::jmax (clamped, minimumGain));
    const double whole = std::round (db);

    // A gain made from whole decibels (10^(6/20)) comes back as 5.9999999: it keeps its
    // decibels instead of losing one to the truncation.
    gainDb = static_cast<int> (std::abs (db - whole) < 1.0e-9 ? whole : db);
    gainLinear = std::pow (10.0, gainDb / 20.0);
}

int ControlMediaDecoder::getSuggestedGainCorrectionDb() const noexcept
{
    return static_cast<int> (20.0 * std::log10 (juce::jmax (getSuggestedGainCorrection(), minimumGain)));
}

} // namespace velqa
