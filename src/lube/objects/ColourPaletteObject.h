#pragma once

#include "lube/Interfaces.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace lube
{

/** Exactly four colours, each transparent black in a new palette. Its colours are not yet
    offered as composite elements (the element count answers 0). */
class ColourPaletteObject : public Composite, public ClonableObject
{
public:
    static constexpr int size = 4;

    ColourPaletteObject() = default;
    ColourPaletteObject (const ColourPaletteObject& other);

    /** Transparent black for an index out of range. */
    juce::Colour getColour (int index) const noexcept;
    /** Ignored for an index out of range. */
    void setColour (int index, juce::Colour colour) noexcept;

    ColourPaletteObject* clone() const override { return new ColourPaletteObject (*this); }

    /** "ColourPalette". */
    const juce::String& getClassName() const override;

private:
    std::array<juce::Colour, size> colours {};
};

} // namespace lube
