#pragma once

#include "core/Ref.h"
#include "midi/MidiControllerMapping.h"

#include <vector>

namespace midi
{

/** The program's MIDI set-up: the controller mappings by input device, the translator and the
    control centre they work with, and the controllers' event sets ("StateRequest" after
    start-up, "Shutdown" before the editor goes). So far it keeps the mappings and logs what it
    is asked to send; opening devices and running the event sets come with the MIDI subsystem.

    Program-wide: created on first use under a lock of its own and not again after
    deleteInstance. Message thread only. Not copyable. */
class MidiSetup
{
public:
    static MidiSetup* getInstance();
    static void deleteInstance();

    ~MidiSetup();

    /** Sends the named event set of every controller mapping. */
    void sendEventSet (const juce::String& name, bool flag);

    void setAliasRegistry (control::AliasTranslator* translator);
    void setControlCenter (control::ControlCenter* controlCenter);

    /** Registers the mapping under its input device name. */
    void addControllerMapping (const core::Ref<MidiControllerMapping>& mapping);

    const std::vector<core::Ref<MidiControllerMapping>>& getControllerMappings() const noexcept { return mappings; }
    control::AliasTranslator* getAliasRegistry() const noexcept { return translator; }
    control::ControlCenter* getControlCenter() const noexcept { return controlCenter; }

private:
    MidiSetup();

    control::AliasTranslator* translator = nullptr;
    control::ControlCenter* controlCenter = nullptr;
    std::vector<core::Ref<MidiControllerMapping>> mappings;

    JUCE_DECLARE_NON_COPYABLE (MidiSetup)
};

/** How many mappings may exist for a newly found MIDI device to get one automatically: it gets
    a mapping only while fewer than the limit exist. */
void setMappingLimit (int limit);
int getMappingLimit();

} // namespace midi
