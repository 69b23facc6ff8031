#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace velqa
{

/** What a configurable component accepts: its type name and the (property name, type name)
    pairs, kept sorted by property name. Message thread only. */
class PropertyDescriptor
{
public:
    void setTypeName (const juce::String& name) { typeName = name; }
    const juce::String& getTypeName() const noexcept { return typeName; }

    /** Records the name with its type; a name given again takes the new type. */
    void addProperty (const juce::String& name, const juce::String& type);

    int getNumProperties() const noexcept { return (int) properties.size(); }
    const juce::String& getPropertyName (int index) const { return properties[(size_t) index].first; }
    const juce::String& getPropertyType (int index) const { return properties[(size_t) index].second; }
    /** The type of the name; empty when absent. */
    juce::String getTypeOf (const juce::String& name) const;
    bool hasProperty (const juce::String& name) const { return getTypeOf (name).isNotEmpty(); }

private:
    juce::String typeName;
    std::vector<std::pair<juce::String, juce::String>> properties;
};

/** Splits a text at every occurrence of any of its separator characters, in order: n
    separators give n + 1 lines, empty ones included ("a\r\nb" gives "a", "" and "b"). */
class LineSplitter
{
public:
    explicit LineSplitter (const juce::String& separators = "\n\r") : separators (separators) {}

    /** Answers false, changing nothing, when the text equals the current one. */
    bool setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    int getNumLines() const noexcept { return (int) positions.size() + 1; }
    juce::String getLine (int index) const;
    /** The separators' character positions in the text, in order. */
    const std::vector<int>& getSeparatorPositions() const noexcept { return positions; }

private:
    juce::String text, separators;
    std::vector<int> positions;
};

/** Draws the text as a path in the current font and colour, centred on the centre of area and
    rotated by angle radians about it, clipped to area; the graphics state is restored. */
void drawRotatedText (juce::Graphics& g, const juce::String& text, float angle, juce::Rectangle<int> area);

} // namespace velqa
