#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace velqa
{

class Player;

/** What the CDJ players' drivers read of the deck they control, by a deck selector byte that
    comes from a HID mapping: 254 is the active deck, any other value v the deck of Player
    instance v (1 is deck A). A selector naming no deck answers 0, -1 for the cue point, and
    empty texts. Times are in seconds. Message thread. */
namespace deckinfo
{
constexpr std::uint8_t activeDeckSelector = 254;
constexpr std::uint8_t firstPlayerInstance = 1;

/** The deck a selector names; null for none. */
Player* findDeck (std::uint8_t selector);

double getPosition (std::uint8_t selector);
/** 0 without an engine or media. */
double getLength (std::uint8_t selector);
/** Where playback resumes when the running slip ends; 0 while no slip runs. */
double getSlipPosition (std::uint8_t selector);
/** -1 without an engine or media. */
double getCuePoint (std::uint8_t selector);

/** The loaded track's title, artist and album (its properties 2, 3 and 4) and genre; empty
    without a track. */
juce::String getTitle (std::uint8_t selector);
juce::String getArtist (std::uint8_t selector);
juce::String getThirdText (std::uint8_t selector);
juce::String getGenre (std::uint8_t selector);
/** The track's tempo property; 0 without a track. */
double getTempo (std::uint8_t selector);

/** The deck track's peaks resampled to length points into buffer (point 0 is left as the
    caller put it), scaled so that the largest point is 255. Without a track or without peaks
    the length becomes 0 and nothing is written. */
void getWaveformOverview (std::uint8_t selector, std::uint8_t* buffer, int& length);

/** The resampling itself, over count peak bytes: for i = 1 to length - 1 the linear
    interpolation at i x (count / length) between the byte there and the next one (the last
    byte standing in past the end), then the scaling to 255. Nothing is scaled when every point
    is 0. */
void resampleOverview (const std::uint8_t* peaks, int count, std::uint8_t* buffer, int length);
} // namespace deckinfo

} // namespace velqa
