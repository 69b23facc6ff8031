#include "itracks/ITunesStatusItems.h"

#include "lube/Style.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace itracks
{

void PlayingTrackStatusItem::paint (juce::Graphics& g, const juce::Rectangle<int>& area, const lube::Style& style) const
{
    const auto w = static_cast<float> (area.getWidth());
    const auto h = static_cast<float> (area.getHeight());

    juce::Path triangle;
    triangle.addTriangle (w / 2 - 0.35f * h, h / 2 - 0.325f * h, w / 2 + 0.35f * h, h / 2, w / 2 - 0.35f * h, h / 2 + 0.325f * h);

    auto& lookAndFeel = style.getLookAndFeel();
    g.setColour (lookAndFeel.findColour (style.getFlag() ? juce::TextEditor::highlightedTextColourId : juce::TextEditor::textColourId));
    g.fillPath (triangle);
}

} // namespace itracks
