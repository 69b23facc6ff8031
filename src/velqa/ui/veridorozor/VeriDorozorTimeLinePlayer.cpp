#include "velqa/ui/veridorozor/VeriDorozorTimeLinePlayer.h"

namespace velqa
{

VeriDorozorTimeLinePlayer::VeriDorozorTimeLinePlayer (const juce::String& name) : juce::Component (name) {}

void VeriDorozorTimeLinePlayer::setTempo (double value)
{
    tempo = value;
    repaint();
}

void VeriDorozorTimeLinePlayer::setFlag (bool newFlag)
{
    flag = newFlag;
    repaint();
}

void VeriDorozorTimeLinePlayer::setZoom (double value)
{
    zoom = value;
    repaint();
}

void VeriDorozorTimeLinePlayer::resetVisibleRange()
{
    ++resets;
    repaint();
}

void VeriDorozorTimeLinePlayer::setLabel (const juce::String& text)
{
    label = text;
    ++labelChanges;
    repaint();
}

void VeriDorozorTimeLinePlayer::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (204, 204, 204));
    g.setFont (12.0f);
    g.drawText (label, getLocalBounds().reduced (2), juce::Justification::topLeft);
}

} // namespace velqa
