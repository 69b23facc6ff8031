#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace velqa
{

/** The focus letter of a deck, sampler or FX panel: one picture per state, 0 not current, 1
    current, 2 current while the desk holds the keyboard focus. A state without a picture paints
    nothing. Message thread. */
class FocusComponent : public juce::Component
{
public:
    FocusComponent() = default;

    void setImage (int state, const juce::Image& image);
    juce::Image getImage (int state) const;
    void setState (int newState);
    int getState() const noexcept { return state; }

    void paint (juce::Graphics& g) override;

private:
    std::map<int, juce::Image> pictures;
    int state = 0;

    JUCE_DECLARE_NON_COPYABLE (FocusComponent)
};

} // namespace velqa
