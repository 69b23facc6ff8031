#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace midi
{

/** One controller that a mapping document describes: its model, manufacturer and the name its
    device has on this system. */
struct MidiController
{
    juce::String model;
    juce::String manufacturer;
    juce::String deviceName;
};

/** An embedded mapping document handed to the list: UTF-8 XML text (static data, not copied),
    its size in bytes. */
struct MappingDocumentText
{
    const char* data = nullptr;
    int size = 0;
};

/** The known MIDI controllers, read from the program's built-in mapping documents (root
    "main", "version", "controller" with "id" and "properties") and, when asked, from the user's
    mapping files. So far it keeps what identifies each controller; the mapping sets come with
    the MIDI subsystem.

    Message thread only. Not copyable. */
class MidiControllerList
{
public:
    MidiControllerList() = default;

    /** Reads one document; false (and nothing added) when it is not a controller mapping
        document. */
    bool addDocument (const MappingDocumentText& document);

    /** The controller whose device name or model equals the name (case-sensitive), or null. */
    const MidiController* findController (const juce::String& name) const;

    int size() const noexcept { return static_cast<int> (controllers.size()); }
    const MidiController& operator[] (int index) const { return controllers[static_cast<size_t> (index)]; }

private:
    std::vector<MidiController> controllers;

    JUCE_DECLARE_NON_COPYABLE (MidiControllerList)
};

/** Creates the program-wide controller list from the documents, in their order; with the flag
    set, the controller factory also adds the user's mapping files. Replaces a list made before.
    Message thread, during start-up. */
MidiControllerList* createControllerList (const std::vector<MappingDocumentText>& documents, bool loadUserMappings);

/** The program-wide list, or null. */
MidiControllerList* getControllerList();

/** Deletes the program-wide list. Message thread, in the shutdown order. */
void deleteControllerList();

} // namespace midi
