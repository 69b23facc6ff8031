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

/** Draws the text as a path in the current font and colour, centred on the centre of area and
    rotated by angle radians about it, clipped to area; the graphics state is restored. */
void drawRotatedText (juce::Graphics& g, const juce::String& text, float angle, juce::Rectangle<int> area);

} // namespace velqa
