#include "velqa/ui/player/FocusComponent.h"

namespace velqa
{

void FocusComponent::setImage (int forState, const juce::Image& image)
{
    auto& stored = pictures[forState];

    if (stored == image)
        return;

    stored = image;
    repaint();
}

juce::Image FocusComponent::getImage (int forState) const
{
    const auto found = pictures.find (forState);
    return found != pictures.end() ? found->second : juce::Image();
}

void FocusComponent::setState (int newState)
{
    if (newState == state)
        return;

    state = newState;
    repaint();
}

void FocusComponent::paint (juce::Graphics& g)
{
    if (const auto found = pictures.find (state); found != pictures.end() && found->second.isValid())
        g.drawImageAt (found->second, 0, 0);
}

} // namespace velqa
