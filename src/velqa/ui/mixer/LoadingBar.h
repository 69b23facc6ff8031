#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

/** A thin bar that fills with the progress of a load or an analysis (0 to 1) in its colour,
    from the top-left corner: across for a horizontal bar, downwards for a vertical one. Hidden
    until a view shows it. Message thread. */
class LoadingBar : public juce::Component
{
public:
    explicit LoadingBar (juce::Colour colour = juce::Colours::white, bool vertical = false);

    void setBarColour (juce::Colour colour);
    void setColour (juce::Colour colour) { setBarColour (colour); }
    juce::Colour getBarColour() const noexcept { return barColour; }

    void setProgress (double proportion);
    double getProgress() const noexcept { return progress; }

    void paint (juce::Graphics& g) override;

private:
    juce::Colour barColour { juce::Colours::white };
    double progress = 0.0;
    bool vertical = false;
};

} // namespace velqa
