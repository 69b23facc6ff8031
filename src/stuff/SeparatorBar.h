#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace stuff
{

/** The one-pixel bar between the panes of a content editor and the tool dock, drawn by the
    repository look and feel in its separator colour (a plain line in other looks). */
class SeparatorBar : public juce::Component
{
public:
    explicit SeparatorBar (bool vertical);

    void paint (juce::Graphics& g) override;

private:
    const bool vertical;
};

} // namespace stuff
