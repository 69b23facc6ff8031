#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zindo::test
{

/** The component painted, children included, into a transparent image of its size. */
inline juce::Image paintOf (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

/** The same red, green and blue, whatever the alpha. */
inline bool sameRgb (juce::Colour a, juce::Colour b)
{
    return a.getRed() == b.getRed() && a.getGreen() == b.getGreen() && a.getBlue() == b.getBlue();
}

} // namespace zindo::test
