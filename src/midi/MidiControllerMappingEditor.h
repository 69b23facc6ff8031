#pragma once

#include "core/Ref.h"
#include "midi/MidiControllerMapping.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace midi
{

/** The editor of one controller mapping, as the MIDI setup view holds one per controller. So far
    it shows the controller's device name and holds its mapping; the mapping tables come with
    the controller pages. Message thread only. */
class MidiControllerMappingEditor : public juce::Component
{
public:
    MidiControllerMappingEditor() = default;

    void setMapping (const core::Ref<MidiControllerMapping>& newMapping);
    const core::Ref<MidiControllerMapping>& getMapping() const noexcept { return mapping; }

    void paint (juce::Graphics& g) override;

private:
    core::Ref<MidiControllerMapping> mapping;

    JUCE_DECLARE_NON_COPYABLE (MidiControllerMappingEditor)
};

} // namespace midi
