#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

/** The program's own look and feel (its buttons, sliders and progress windows). So far JUCE's
    own look. Message thread only. */
class VelqaLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VelqaLookAndFeel();
    ~VelqaLookAndFeel() override;

private:
    JUCE_DECLARE_NON_COPYABLE (VelqaLookAndFeel)
};

} // namespace velqa
