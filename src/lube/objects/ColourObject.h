#pragma once

#include "lube/Interfaces.h"

#include <juce_graphics/juce_graphics.h>

namespace lube
{

/** One colour as a reflective object; values hold it through ObjectValType, so every value
    owns its own colour object. Only cloning is offered so far. */
class ColourObject : public ClonableObject
{
public:
    explicit ColourObject (juce::Colour initialColour = {}) : colour (initialColour) {}
    ColourObject (const ColourObject& other);

    juce::Colour getColour() const noexcept { return colour; }
    void setColour (juce::Colour newColour) noexcept { colour = newColour; }

    ColourObject* clone() const override { return new ColourObject (*this); }

    /** "Colour". */
    const juce::String& getClassName() const override;

private:
    juce::Colour colour;
};

} // namespace lube
