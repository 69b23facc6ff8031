#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace settings
{

/** A settings group with a page of its own (display, tablet remote, video plug-in): the manager
    owns it and asks it for its page. Message thread only. */
class SettingsGroup
{
public:
    virtual ~SettingsGroup() = default;

    /** A new page component, owned by the caller. */
    virtual std::unique_ptr<juce::Component> createPage() = 0;
};

/** The computer-keyboard group. Its mapping lives in ordinary declared settings, so the
    storage is empty; the program's group only supplies the page. */
class KeyboardSettings
{
public:
    virtual ~KeyboardSettings() = default;
    virtual void storeTo (juce::PropertySet&) {}
    virtual void loadFrom (const juce::PropertySet&) {}
    virtual std::unique_ptr<juce::Component> createPage() { return nullptr; }
};

/** The MIDI group; like the keyboard group, storage is empty here. The page depends on the
    program's variant number, handed through unchanged. */
class MidiSettings
{
public:
    virtual ~MidiSettings() = default;
    virtual void storeTo (juce::PropertySet&) {}
    virtual void loadFrom (const juce::PropertySet&) {}
    virtual std::unique_ptr<juce::Component> createPage (int /*variant*/) { return nullptr; }
};

/** The audio group: it writes and reads the audio device entries of the settings file itself
    and gives the "Audio" and "Vinyl/CD" pages. The base stores nothing and has no pages. */
class AudioSettings
{
public:
    virtual ~AudioSettings() = default;
    virtual std::unique_ptr<juce::Component> createAudioPage() { return nullptr; }
    virtual std::unique_ptr<juce::Component> createVinylCdPage() { return nullptr; }
    virtual void storeTo (juce::PropertySet&) {}
    virtual void loadFrom (const juce::PropertySet&) {}
};

} // namespace settings
