#pragma once

#include "maquillage/StyleProperties.h"

namespace maquillage
{

/** What the layout pass last showed of a component: whether it is shown, its bounds within its
    parent (pixel sizes, unset until the component was laid out) and its desktop mode. The size
    resolution takes set sizes as its bases and computes the others from the style. */
class LayoutComponentDisplayedStyle
{
public:
    LayoutComponentDisplayedStyle() = default;
    virtual ~LayoutComponentDisplayedStyle() = default;

    /** Records bounds placed by the layout pass, each as a set pixel size. */
    void setBounds (juce::Rectangle<int> bounds);

    StyleValue<StyleFlag> visible { StyleFlag { true, false, false } };
    StyleValue<StyleSize> xPosition;
    StyleValue<StyleSize> yPosition;
    StyleValue<StyleSize> width;
    StyleValue<StyleSize> height;
    StyleValue<int> desktopMode;
};

/** Hides the desktop's task bar (primary or secondary monitor) while a component is full
    screen, and shows it again. Only the Windows 8 family has such a bar to hide; on every other
    system, Linux included, this does nothing. */
void setTaskbarHidden (bool hide, bool primary);

} // namespace maquillage
