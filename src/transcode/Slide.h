#pragma once

#include <juce_graphics/juce_graphics.h>

namespace transcode
{

/** One track of a mix as its upload video shows it: from startMs into the mix on, a picture of
    the artwork beside the artist and title. Plain value. */
struct Slide
{
    juce::String artist;
    juce::String title;
    int startMs = 0;
    juce::Image artwork;
};

} // namespace transcode
