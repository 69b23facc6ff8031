#pragma once

#include "control/Controller.h"

#include <juce_core/juce_core.h>

#include <map>

namespace control
{

class ControllerList;

/** Knows one folder per controller kind ("Controllers/Keyboard" and "Controllers/Midi" below
    the program's data folder) and creates, opens, loads and deletes controllers.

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

    /** Creates the two kind folders below the data folder and registers them; when either
        cannot be created, neither kind is registered. */
    void initialise (const juce::File& dataFolder);

    /** The kind's folder; a null file for a kind never registered. */
    juce::File getFolder (int kind) const;
    juce::File getMappingsFolder (int kind) const { return getFolder (kind); }

    /** The folder's child name + ".mappings". */
    juce::File getFileFor (int kind, const juce::String& name) const;

    /** The next number of the factory's random generator (seeded with the time in
        milliseconds when the factory was made); it may be negative. */
    std::int32_t makeRandomId();

    static core::Ref<Controller> createBuiltinController (const void* text, std::size_t size);

    /** Kind -1 takes the kind from the file. */
    static core::Ref<CustomController> openCustomController (const juce::File& file, int kind, bool headerOnly);

    /** A new custom controller of the kind with a fresh id (one the list, when given, does
        not hold), bound to its file; nothing is written yet. */
    core::Ref<CustomController> createCustomController (int kind, const ControllerList* list = nullptr);

    /** The same with a copy of the description and, when given, of the mappings, saved at once
        without a message. */
    core::Ref<CustomController> createCustomController (int kind, const ControllerInfo& info, const juce::XmlElement* mappings,
                                                        const ControllerList* list = nullptr);

    /** Adds every mapping file of the kind's folder that is of that kind and loads; others are
        skipped without a message. */
    void loadControllers (int kind, ControllerList& list);

    /** With the flag, adds the user's mapping files of the MIDI kind to the list. */
    void loadUserMappings (bool flag, ControllerList& list);

    /** Deletes a custom controller's file and makes its document forget it; false for a
        built-in controller or a file that cannot be deleted. */
    bool deleteControllerFile (Controller& controller);

    ~ControllerFactory();

private:
    ControllerFactory();

    /** A random id that is not 0 (which names no controller in the settings), whose file
        does not exist yet in the kind's folder and that the list, when given, does not hold:
        a new controller never takes over another one's file. */
    std::uint32_t drawFreeId (int kind, const ControllerList* list);

    std::map<int, juce::File> folders;
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE (ControllerFactory)
};

} // namespace control
