#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vmod
{

/** The look of the information pane. So far JUCE's own look. Message thread only. */
class InfoLookAndFeel : public juce::LookAndFeel_V4
{
public:
    InfoLookAndFeel();
    ~InfoLookAndFeel() override;

private:
    JUCE_DECLARE_NON_COPYABLE (InfoLookAndFeel)
};

} // namespace vmod
