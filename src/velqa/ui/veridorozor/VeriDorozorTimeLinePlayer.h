#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

/** One time line of the beat matcher. So far it keeps what the beat matcher hands it (the
    deck's tempo value, the flag, the zoom, the label) and counts the resets of its visible
    range and the label changes; it draws the label only. Message thread. Not copyable. */
class VeriDorozorTimeLinePlayer : public juce::Component
{
public:
    explicit VeriDorozorTimeLinePlayer (const juce::String& name);

    void setTempo (double value);
    void setFlag (bool flag);
    void setZoom (double value);
    void resetVisibleRange();
    void setLabel (const juce::String& text);

    double getTempo() const noexcept { return tempo; }
    bool getFlag() const noexcept { return flag; }
    double getZoom() const noexcept { return zoom; }
    int getNumResets() const noexcept { return resets; }
    const juce::String& getLabel() const noexcept { return label; }
    int getNumLabelChanges() const noexcept { return labelChanges; }

    void paint (juce::Graphics& g) override;

private:
    double tempo = 0.0, zoom = 1.0;
    bool flag = false;
    int resets = 0, labelChanges = 0;
    juce::String label;

    JUCE_DECLARE_NON_COPYABLE (VeriDorozorTimeLinePlayer)
};

} // namespace velqa
