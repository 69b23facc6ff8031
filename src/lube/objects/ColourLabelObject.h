#pragma once

#include "lube/Interfaces.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace lube
{

/** The colour label a user gives a track: one of nine fixed colours, entry 0 (transparent
    white) meaning no label. Shown as a coloured square, chosen from a pop-up menu, sorted by
    its ARGB value. A colour outside the table is kept as it is and counts as item 0.

    Message thread only, or one thread at a time. */
class ColourLabelObject : public Editable,
                          public Presentable,
                          public ClonableObject,
                          public Serializable,
                          public Comparable,
                          public Enumerable
{
public:
    static constexpr int numLabels = 9;

    /** The label colours in item order; entry 0 is no label. */
    static const std::array<juce::Colour, numLabels>& getLabelColours() noexcept;

    /** No label. */
    ColourLabelObject();
    explicit ColourLabelObject (juce::Colour initialColour);
    ColourLabelObject (const ColourLabelObject& other);

    juce::Colour getColour() const noexcept { return colour; }
    void setColour (juce::Colour newColour) noexcept { colour = newColour; }

    ColourLabelObject* clone() const override { return new ColourLabelObject (*this); }

    /** "ColourLabelObject". */
    const juce::String& getClassName() const override;

    /** A pop-up menu editor with menu items of 60 x 18 pixels, owned by the caller. */
    ValueEditor* createEditor() override;
    bool isEditorFor (ValueEditor* editor) const override;

    /** 64, 96 and 128 pixels (small, normal, large), whatever the style. */
    void getPreferredWidths (PreferredWidths& widths, const Style& style) const override;

    /** A square of side min (w, h) - 4 at (x + 6, y + 2) filled with the colour, framed in a
        darker shade of it, or in a faint white for a fully transparent colour. */
    void paint (juce::Graphics& g, const juce::Rectangle<int>& area, const Style& style) const override;

    /** The ARGB value in hexadecimal, as juce::Colour writes it. */
    juce::String serialize() const override;
    /** Reads the next token, whatever its kind, as a juce::Colour; always true. */
    bool deserialize (TokenStream& tokens) override;

    bool canCompareWith (const Comparable& other) const override;
    /** This ARGB minus the other's, both as signed 32-bit numbers, so the transparent no-label
        colour sorts after the opaque labels. Kept within the int range with its sign. */
    int compareTo (const Comparable& other) const override;

    Index getItemCount() const override { return Index (numLabels); }
    /** The first table entry equal to the colour, 0 when there is none. */
    Index getItemIndex() const override;
    /** Takes the colour of entry index; an index outside the table changes nothing. */
    void setItemIndex (Index index) override;

private:
    juce::Colour colour;
};

} // namespace lube
