#pragma once

#include "midi/MidiControllerMapping.h"

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** A MIDI device's controller mapping as the program keeps it: a change of its controller is
    stored in the MIDI slots, and while its device is plugged in, each change of its controller
    or of its mappings updates "fx tweak depth". Made by the MIDI setup's mapping factory once
    the bindings are restored. Reference counted; message thread only. */
class MidiControllerMapping final : public midi::MidiControllerMapping
{
public:
    MidiControllerMapping (control::ControlCenter* centre, const control::AliasTranslator* translator,
                           settings::SettingsManager* store);
    ~MidiControllerMapping() override;

private:
    void controllerChanging() override;
    /** While the device is plugged in: "fx tweak depth", then the set to the plug-in manager. */
    void mappingsChangedWhilePlugged();

    struct MappingsListener final : control::EventMappingSetListener
    {
        explicit MappingsListener (MidiControllerMapping& m) : owner (m) {}
        void mappingSetChanged (control::EventMappingSet*) override;
        MidiControllerMapping& owner;
    };

    settings::SettingsManager* store;
    MappingsListener mappingsListener { *this };
};

/** Rebuilds the MIDI setup's device mappings from the eight slots "midiControllerMapping0" to
    "midiControllerMapping7": each slot with a device name gets a new mapping with its devices
    and switches and the stored controller (else the one matching the input name) with the
    stored forced flag; a slot with an input name joins the setup (a later call first removes
    the setup's mapping of that input). The first call installs the mapping factory. Message
    thread, at start-up and after the video plug-in was loaded. */
void restoreMidiControllerMappings (settings::SettingsManager* store);

/** Writes the eight slots from the setup's device mappings (its first entry, the tablet's, is
    never stored): a mapping without controller leaves its slot alone, slots past the mappings
    become empty. Nothing is written before the first restore. Message thread. */
void storeMidiControllerMappings (settings::SettingsManager* store);

/** After the video plug-in was unloaded: a slot whose stored controller is gone gets a new
    mapping with the controller matching its input name, in place of the setup's one. */
void reattachMidiControllerMappings (settings::SettingsManager* store);

/** After every load and unload of the video plug-in: a device mapping that is not forced takes
    the controller matching its input name when that differs from its own. */
void redetectMidiControllers();

/** "fx tweak depth": true for the rest of the run once the mapping maps an Fx "Depth" control
    (instance 1, 2, current or all); false while only "Amount" controls were ever mapped;
    untouched otherwise. */
void updateFxTweakDepthSetting (settings::SettingsManager* store, midi::MidiControllerMapping& mapping);

/** Whether the MIDI bindings were restored at least once in this run. */
bool areMidiBindingsRestored();

/** Forgets the run's flags (tests start a run again). */
void resetMidiBindingsForTests();

} // namespace velqa
