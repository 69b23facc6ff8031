#pragma once

#include "maquillage/StyleProperties.h"

#include <vector>

namespace maquillage
{

class LayoutComponent;
class SkinSource;

/** The drop and drag highlights of an element: its "dropHighlightClass" (for a component that
    accepts drops) and "dragHighlighClass" (spelled so, for one that can be dragged) are resolved
    against the style rules into fresh records and handed, with the skin source, to the
    component's highlight painters. Attribute names are matched without letter case. */
void applyHighlightClasses (LayoutComponent& component, const juce::XmlElement& element, SkinSource* source,
                            const std::vector<StyleProperties>& rules);

void applyDropHighlightStyle (LayoutComponent& component, const juce::String& classes, SkinSource* source,
                              const std::vector<StyleProperties>& rules);

void applyDragHighlightStyle (LayoutComponent& component, const juce::String& classes, SkinSource* source,
                              const std::vector<StyleProperties>& rules);

} // namespace maquillage
