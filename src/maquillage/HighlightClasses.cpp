#include "maquillage/HighlightClasses.h"

#include "maquillage/LayoutComponent.h"

namespace maquillage
{

namespace
{
const juce::String* findAttribute (const juce::XmlElement& element, const char* name)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName (i).equalsIgnoreCase (name))
            return &element.getAttributeValue (i);

    return nullptr;
}
} // namespace

void applyDropHighlightStyle (LayoutComponent& component, const juce::String& classes, SkinSource* source,
                              const std::vector<StyleProperties>& rules)
{
    StyleProperties style;
    resolveClassStyles (style, classes, rules);
    component.setDropHighlightStyle (style, source);
}

void applyDragHighlightStyle (LayoutComponent& component, const juce::String& classes, SkinSource* source,
                              const std::vector<StyleProperties>& rules)
{
    StyleProperties style;
    resolveClassStyles (style, classes, rules);
    component.setDragHighlightStyle (style, source);
}

void applyHighlightClasses (LayoutComponent& component, const juce::XmlElement& element, SkinSource* source,
                            const std::vector<StyleProperties>& rules)
{
    if (component.hasDropHighlight())
        if (const auto* classes = findAttribute (element, "dropHighlightClass"))
            applyDropHighlightStyle (component, *classes, source, rules);

    if (component.hasDragHighlight())
        if (const auto* classes = findAttribute (element, "dragHighlighClass"))
            applyDragHighlightStyle (component, *classes, source, rules);
}

} // namespace maquillage
