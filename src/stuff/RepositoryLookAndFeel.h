#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace stuff
{

/** The look of the repository views. Message thread. */
class RepositoryLookAndFeel : public juce::LookAndFeel_V4
{
public:
    enum ColourIds
    {
        separatorColourId = 0x20300800
    };

    /** A one-pixel line in the separator colour: down the left edge when vertical, along the
        top edge otherwise. */
    virtual void drawSeparator (juce::Graphics& g, int width, int height, bool vertical);
};

} // namespace stuff
