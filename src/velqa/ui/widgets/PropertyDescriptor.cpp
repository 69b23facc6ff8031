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
//==============================================================================
void drawRotatedText (juce::Graphics& g, const juce::String& text, float angle, juce::Rectangle<int> area)
{
    vice::drawRotatedText (g, text, angle, area);
}

} // namespace velqa
