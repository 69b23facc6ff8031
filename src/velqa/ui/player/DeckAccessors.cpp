#include "velqa/ui/player/DeckAccessors.h"

namespace velqa
{

namespace
{
DeckAccessor*& installed() noexcept
{
    static DeckAccessor* accessor = nullptr;
    return accessor;
}
} // namespace

void setDeckAccessor (DeckAccessor* accessor) noexcept { installed() = accessor; }
DeckAccessor* getDeckAccessor() noexcept { return installed(); }

double getDeckPosition (std::uint8_t instance) { return installed() != nullptr ? installed()->getPosition (instance) : 0.0; }
double getDeckTrackLength (std::uint8_t instance) { return installed() != nullptr ? installed()->getTrackLength (instance) : 0.0; }
juce::String getDeckTrackText (std::uint8_t instance, int property)
{
    return installed() != nullptr ? installed()->getTrackText (instance, property) : juce::String();
}
double getDeckTrackTempo (std::uint8_t instance) { return installed() != nullptr ? installed()->getTrackTempo (instance) : 0.0; }
double getDeckCuePosition (std::uint8_t instance) { return installed() != nullptr ? installed()->getCuePosition (instance) : -1.0; }
double getDeckLocatorPosition (int locator, std::uint8_t instance)
{
    return installed() != nullptr ? installed()->getLocatorPosition (locator, instance) : 0.0;
}
std::pair<double, double> getDeckLoop (std::uint8_t instance)
{
    return installed() != nullptr ? installed()->getLoop (instance) : std::pair<double, double> { 0.0, 0.0 };
}
double getDeckSlipPosition (std::uint8_t instance) { return installed() != nullptr ? installed()->getSlipPosition (instance) : 0.0; }
void getDeckWaveformOverview (std::uint8_t instance, std::uint8_t* levels, int& length)
{
    if (installed() != nullptr)
        installed()->getWaveformOverview (instance, levels, length);
    else
        length = 0;
}

} // namespace velqa
