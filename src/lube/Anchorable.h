#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lube
{

/** What other code may ask of a widget of the value model without knowing it: a name to show,
    a description, and a picture of it. Message thread only. */
class Anchorable
{
public:
    virtual ~Anchorable() = default;

    /** The name to show for the object. */
    virtual juce::String getDisplayName() const = 0;

    /** The display name followed by "'s description". */
    virtual juce::String getDescription() const { return getDisplayName() + "'s description"; }

    /** Draws an image of the object into the area, centred and scaled to fit. */
    virtual void drawSnapshot (juce::Graphics& g, const juce::Rectangle<int>& area) const = 0;
};

} // namespace lube
