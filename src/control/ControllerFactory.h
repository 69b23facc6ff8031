#pragma once

#include <juce_core/juce_core.h>

namespace midi
{
class MidiControllerList;
}

namespace control
{

/** Knows where the user's controller mapping files live and, with the controller system, which
    kinds of controller exist. So far it keeps the mapping folders only: "Controllers/Keyboard"
    and "Controllers/Midi" below the folder the program gives it at start-up. Loading the user's
    mapping files is logged and adds nothing yet.

    The program-wide instance is created on first use under a lock of its own and never again
    after deleteInstance. Message thread only. Not copyable. */
class ControllerFactory
{
public:
    enum Kind
    {
        keyboardKind = 0,
        midiKind = 1
    };

    /** Null while being created and after deleteInstance. */
    static ControllerFactory* getInstance();
    static void deleteInstance();

    /** Uses the folder's "Controllers" child with "Keyboard" and "Midi" inside, creating them
        when missing. */
    void setMappingFolder (const juce::File& dataFolder);

    /** The mapping folder of the kind; a default File before setMappingFolder. */
    juce::File getMappingsFolder (int kind) const;

    /** Adds the user's mapping files from the MIDI mapping folder to the list. */
    void loadUserMappings (bool flag, midi::MidiControllerList& list);

    ~ControllerFactory();

private:
    ControllerFactory();

    juce::File controllersFolder;

    JUCE_DECLARE_NON_COPYABLE (ControllerFactory)
};

} // namespace control
