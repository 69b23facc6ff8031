#include "velqa/ui/mixer/LoadingBar.h"

namespace velqa
{

LoadingBar::LoadingBar (juce::Colour colour, bool isVertical) : barColour (colour), vertical (isVertical)
{
    setVisible (false);
    setInterceptsMouseClicks (false, false);
}

void LoadingBar::setBarColour (juce::Colour colour)
{
    barColour = colour;
    repaint();
}

void LoadingBar::setProgress (double proportion)
{
    progress = juce::jlimit (0.0, 1.0, proportion);
    repaint();
}

void LoadingBar::paint (juce::Graphics& g)
{
    if (!(progress > 0.0))
        return;

    g.setColour (barColour);
    if (vertical)
        g.fillRect (0, 0, getWidth(), static_cast<int> (getHeight() * progress));
    else
        g.fillRect (0, 0, static_cast<int> (getWidth() * progress), getHeight());
}

} // namespace velqa
