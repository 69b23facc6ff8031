#pragma once

#include "lube/Interfaces.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace lube
{

/** Exactly four colours, each transparent black in a new palette. As a composite its elements
    are colour objects; it never grows, so appending always fails. */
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

    /** Always 4. */
    int getElementCount() const override { return size; }
    /** A new colour object holding the colour at the index. */
    bool getElement (int index, Value& element) const override;
    /** Takes the colour of a colour object; any other value is refused. */
    bool setElement (int index, const Value& element) override;
    /** Transparent black. */
    bool resetElement (int index) override;
    /** Always false: the palette has a fixed size. */
    bool appendElement (const Value& element) override;
    /** All four colours become transparent black. */
    bool resetElements() override;

    /** "ColourPalette". */
    const juce::String& getClassName() const override;

private:
    std::array<juce::Colour, size> colours {};
};

} // namespace lube
