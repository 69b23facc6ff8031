#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tracks
{

/** The small pictures on top of the beat-grid marker lines; each top picture is followed by
    its bottom picture, which is the same turned upside down. */
namespace MarkerPicture
{
constexpr int strongTop = 0;                 ///< 5 x 5 grey triangle pointing down
constexpr int strongBottom = 1;
constexpr int barTop = 2;                    ///< 5 x 3 darker grey triangle pointing down
constexpr int barBottom = 3;
constexpr int firstBeatTop = 4;              ///< 9 x 4 white pennant
constexpr int firstBeatBottom = 5;
constexpr int firstBeatHighlightedTop = 6;   ///< the pennant of a highlighted grid
constexpr int firstBeatHighlightedBottom = 7;
constexpr int count = 8;
} // namespace MarkerPicture

/** The marker pictures, drawn once from their pixel rows on first use and shared by every
    grid. Message thread (painting). */
const std::array<juce::Image, MarkerPicture::count>& getMarkerPictures();

} // namespace tracks
