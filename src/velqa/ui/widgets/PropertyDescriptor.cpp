#include "velqa/ui/widgets/PropertyDescriptor.h"

#include "vice/RotatedText.h"

#include <algorithm>

namespace velqa
{

void PropertyDescriptor::addProperty (const juce::String& name, const juce::String& type)
{
    const auto at = std::lower_bound (properties.begin(), properties.end(), name,
                                      [] (const auto& entry, const juce::String& n) { return entry.first < n; });

    if (at != properties.end() && at->first == name)
        at->second = type;
    else
        properties.insert (at, { name, type });
}

juce::String PropertyDescriptor::getTypeOf (const juce::String& name) const
{
    const auto at = std::lower_bound (properties.begin(), properties.end(), name,
                                      [] (const auto& entry, const juce::String& n) { return entry.first < n; });
    return at != properties.end() && at->first == name ? at->second : juce::String();
}

//==============================================================================
bool LineSplitter::setText (const juce::String& newText)
{
    if (newText == text)
        return false;

    text = newText;
    positions.clear();
    int index = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++index)
        if (separators.containsChar (p.getAndAdvance()))
            positions.push_back (index);

    return true;
}

juce::String LineSplitter::getLine (int index) const
{
    if (! juce::isPositiveAndBelow (index, getNumLines()))
        return {};

    const int start = index == 0 ? 0 : positions[(size_t) index - 1] + 1;
    const int end = index < (int) positions.size() ? positions[(size_t) index] : text.length();
    return text.substring (start, end);
}

//==============================================================================
void drawRotatedText (juce::Graphics& g, const juce::String& text, float angle, juce::Rectangle<int> area)
{
    vice::drawRotatedText (g, text, angle, area);
}

} // namespace velqa
