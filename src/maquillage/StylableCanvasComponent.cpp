#include "maquillage/StylableCanvasComponent.h"

namespace maquillage
{

void StylableCanvasComponent::setStyle (const StyleProperties&, SkinSource*, bool repaintNow)
{
    if (repaintNow)
        repaint();
}

void StylableCanvasComponent::contentChanged (DataSourceBase* source)
{
    if (source != nullptr && source == getDataSource())
        repaint();
}

void StylableCanvasComponent::paint (juce::Graphics& g)
{
    auto* source = getDataSource();

    if (source == nullptr)
        return;

    g.fillAll (juce::Colours::black);

    // The count is read again after every item: the source is the script's, not ours.
    for (int i = 0; i < source->getNumItems(); ++i)
    {
        const auto& item = source->getItemProperties (i);
        const auto command = item.getValue ("default");
        const auto bounds = juce::Rectangle<int>::fromString (item.getValue ("bounds"));
        g.setColour (juce::Colour (stylevalues::parseColour (item.getValue ("colour"))));

        if (command == "fillRect")
            g.fillRect (bounds);
        else if (command == "fillEllipse")
            g.fillEllipse (bounds.toFloat());
        else if (command == "drawLine")
            g.drawLine ((float) bounds.getX(), (float) bounds.getY(), (float) bounds.getWidth(), (float) bounds.getHeight());
        else if (command == "drawVerticalLine")
            g.drawVerticalLine (bounds.getX(), (float) bounds.getY(), (float) bounds.getHeight());
    }
}

} // namespace maquillage
