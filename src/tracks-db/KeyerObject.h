#pragma once

#include "lube/Interfaces.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tracks_db
{

/** The chroma-key settings of a video track: the colour made transparent (transparent black:
    no keying), a key type and two fine-tune values. The collection keeps it as its text form in
    the Music table's keyer column.

    Fields, text form, reading, comparison, its swatch in a cell and its editor. One thread at a
    time (drawing and editors: message thread). */
class KeyerObject : public lube::ClonableObject, public lube::Serializable, public lube::Comparable,
                    public lube::Presentable, public lube::Editable
{
public:
    /** Transparent black, key type 0, values 0.1 and 0.31. */
    KeyerObject();
    KeyerObject (const KeyerObject& other);
    /** Reads the text form (see toText): the parts split at ","; the colour from its
        hexadecimal digits, the key type as a whole number (0 when absent), each value as a
        number, an empty or missing one keeping its default. */
    explicit KeyerObject (const juce::String& text);

    juce::Colour getColour() const noexcept { return colour; }
    void setColour (juce::Colour newColour) noexcept { colour = newColour; }
    int getKeyType() const noexcept { return keyType; }
    void setKeyType (int newType) noexcept { keyType = newType; }
    /** Index 0 or 1. */
    float getValue (int index) const noexcept { return values[(size_t) (index & 1)]; }
    void setValue (int index, float value) noexcept { values[(size_t) (index & 1)] = value; }

    /** Empty without keying (transparent black); otherwise the colour's hexadecimal ARGB, ",",
        the key type, and "," with each value in nine significant digits (never the user's
        locale), the whole in double quotes with quotes and backslashes escaped. */
    juce::String toText() const;

    KeyerObject* clone() const override { return new KeyerObject (*this); }
    /** "KeyerObject". */
    const juce::String& getClassName() const override;

    juce::String serialize() const override { return toText(); }
    /** Reads one token as the text form. */
    bool deserialize (lube::TokenStream& tokens) override;

    bool canCompareWith (const lube::Comparable& other) const override;
    /** Colours by alpha, hue, saturation and brightness, then the key type, then the two values,
        each ascending. */
    int compareTo (const lube::Comparable& other) const override;

    /** A new KeyerObjectEditor, owned by the caller. */
    lube::ValueEditor* createEditor() override;
    /** Whether the editor is a KeyerObjectEditor. */
    bool isEditorFor (lube::ValueEditor* editor) const override;

    /** A swatch of the key colour, opaque, in the cell less 3 pixels on every side; nothing
        without keying. */
    void paint (juce::Graphics& g, const juce::Rectangle<int>& area, const lube::Style& style) const override;

private:
    juce::Colour colour { juce::Colours::transparentBlack };
    int keyType = 0;
    std::array<float, 2> values { 0.1f, 0.31f };
};

} // namespace tracks_db
