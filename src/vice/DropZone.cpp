#include "vice/DropZone.h"

namespace vice
{

void DropZone::setHovering (bool on)
{
    if (hovering == on)
        return;

    hovering = on;
    getDropComponent().repaint();
}

void DropZone::paintDropHighlight (juce::Graphics& g, juce::Rectangle<int> area) const
{
    if (! hovering)
        return;

    g.setColour (juce::Colours::lightblue.withAlpha (0.35f));
    g.fillRect (area);
    g.setColour (juce::Colours::lightblue);
    g.drawRect (area, 2);
}

} // namespace vice
