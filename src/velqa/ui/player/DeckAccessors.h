#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>

namespace velqa
{

/** What the deck views answer about a deck for the controllers that read a deck directly (the
    CDJ players' mappings). The deck panels install one; without one every deck reads as empty.
    Instance 0xFE is the active deck, any other the deck with index instance - 1. Times in ms.
    Message thread only. */
class DeckAccessor
{
public:
    virtual ~DeckAccessor() = default;

    virtual double getPosition (std::uint8_t instance) = 0;
    virtual double getTrackLength (std::uint8_t instance) = 0;
    /** Property 2 name, 3 artist, 4 album, 5 genre; empty without a track. */
    virtual juce::String getTrackText (std::uint8_t instance, int property) = 0;
    virtual double getTrackTempo (std::uint8_t instance) = 0;
    /** Negative when the deck has no cue point. */
    virtual double getCuePosition (std::uint8_t instance) = 0;
    virtual double getLocatorPosition (int locator, std::uint8_t instance) = 0;
    /** (start, length); (0, 0) without a loop. */
    virtual std::pair<double, double> getLoop (std::uint8_t instance) = 0;
    virtual double getSlipPosition (std::uint8_t instance) = 0;
    /** Fills up to `length` levels 0..255 and sets `length` to the count filled (0 without a
        track or an analysis). */
    virtual void getWaveformOverview (std::uint8_t instance, std::uint8_t* levels, int& length) = 0;
};

/** Installs the accessor (not owned; null removes it). */
void setDeckAccessor (DeckAccessor* accessor) noexcept;
DeckAccessor* getDeckAccessor() noexcept;

double getDeckPosition (std::uint8_t instance);
double getDeckTrackLength (std::uint8_t instance);
juce::String getDeckTrackText (std::uint8_t instance, int property);
double getDeckTrackTempo (std::uint8_t instance);
double getDeckCuePosition (std::uint8_t instance);
double getDeckLocatorPosition (int locator, std::uint8_t instance);
std::pair<double, double> getDeckLoop (std::uint8_t instance);
double getDeckSlipPosition (std::uint8_t instance);
void getDeckWaveformOverview (std::uint8_t instance, std::uint8_t* levels, int& length);

} // namespace velqa
