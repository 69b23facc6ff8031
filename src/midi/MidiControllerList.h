#pragma once

#include "control/ControllerList.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace midi
{

/** An embedded controller mapping document handed to the list: UTF-8 XML text (static data,
    not copied), its size in bytes, and the list group it goes to. */
struct MappingDocumentText
{
    const char* data = nullptr;
    int size = 0;
    bool hidden = false;
};

/** The known MIDI controllers: the program's built-in descriptions and the user's mapping
    files. The set-up and the start-up look controllers up by device name. Message thread only. */
class MidiControllerList final : public control::ControllerList
{
public:
    MidiControllerList() = default;
    ~MidiControllerList() override = default;

    /** The controller whose "PCDevice" is the name (blanks around either ignored); else the
        first whose "PCDevice" equals it once a trailing "(n)" (n a decimal number without
        leading zeros) is cut from both; else, for ALSA's port names ("<card> MIDI 1"), the same
        with a trailing " MIDI <n>" cut from the name, against "PCDevice" and then "MacDevice".
        Null when none matches. */
    virtual control::Controller* findByName (const juce::String& deviceName) const;

    /** The name with a trailing "(n)" cut, or the name itself. */
    static juce::String normaliseName (const juce::String& name);
};

/** Creates the program's MIDI controller list from the documents (appending each, in order)
    and, with the flag, has the controller factory add the user's mapping files of the MIDI
    kind. Replaces a list made before. Message thread, during start-up. */
MidiControllerList* registerMidiControllers (const std::vector<MappingDocumentText>& descriptions, bool registerWithFactory);

/** Adds a controller for each description to the program's list, next to one of the same
    model or manufacturer; the controllers made, in order (none when there is no list). */
std::vector<core::Ref<control::Controller>> addMidiControllers (const std::vector<MappingDocumentText>& descriptions,
                                                                bool saveIfIdChanged);

/** The program's list, or null. */
MidiControllerList* getControllerList();

/** Deletes the program's list. Message thread, in the shutdown order. */
void deleteControllerList();

} // namespace midi
