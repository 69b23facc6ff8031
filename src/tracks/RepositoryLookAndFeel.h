#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tracks
{

/** What a browser look-and-feel offers for drawing artwork: a frame picture around it and a
    placeholder for an item without one. A look-and-feel that has them derives from this too;
    by default there are none. Message thread only. */
class RepositoryLookAndFeel
{
public:
    virtual ~RepositoryLookAndFeel() = default;

    /** A frame for artwork of the wanted outer size (area's size; empty for the default size).
        On return area holds the offset and size of the frame's inner area. A null image: no
        frame. */
    virtual juce::Image getArtworkFrame (juce::Rectangle<int>& area)
    {
        juce::ignoreUnused (area);
        return {};
    }

    /** The picture standing for missing artwork; a null image: none. */
    virtual juce::Image getArtworkPlaceholder (const juce::String& first, const juce::String& second)
    {
        juce::ignoreUnused (first, second);
        return {};
    }
};

} // namespace tracks
