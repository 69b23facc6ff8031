#pragma once

#include "control/ControllerMappingEditor.h"
#include "mapping/ChipPin.h"
#include "settings/SettingsGroups.h"

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The DJ program's audio settings group: bound to the settings store, it keeps the chosen
    audio device under "audioDeviceManager" (written with every other setting, and at quit) and
    opens it again when the settings are read at start-up; a stored device that is missing is
    reported, replaced for now, and opened by itself when it is back. A state kept under the
    former name "audioDeviceState" is read when there is no other, and is gone after the next
    save. Every change of the device set-up, except those its own loading causes, tells the store
    that the settings changed (which saves them a second later). It gives the "Audio" and
    "Vinyl/CD" pages. Message thread only. */
class AudioSettings : public settings::AudioSettings,
                      private juce::ChangeListener
{
public:
    /** Listens to the device manager of the program's audio input/output when there is one. */
    explicit AudioSettings (settings::SettingsManager& store);
    ~AudioSettings() override;

    settings::SettingsManager& getStore() const noexcept { return store; }

    /** The "Audio" page over the program's device manager; none without the audio
        input/output. */
    std::unique_ptr<juce::Component> createAudioPage() override;
    /** The "Vinyl/CD" page over the program's device manager; none without the audio
        input/output. */
    std::unique_ptr<juce::Component> createVinylCdPage() override;

    void storeTo (juce::PropertySet& set) override;
    void loadFrom (const juce::PropertySet& set) override;
    /** Removes the stored device state (under both names). */
    void clearState (juce::PropertySet& set);

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    settings::SettingsManager& store;
    juce::AudioDeviceManager* devices = nullptr;
    bool restoring = false;
};

/** The "Keyboard" group; its page is a KeyboardSettingsComponent. */
class KeyboardSettings : public settings::KeyboardSettings
{
public:
    KeyboardSettings();

    std::unique_ptr<juce::Component> createPage() override;
};

/** The "Keyboard" tab: the keyboard's controller page (the keyboard controllers beside the
    mappings of the chosen one) over the control centre's keyboard mapping, filling the tab.
    Message thread only. */
class KeyboardSettingsComponent final : public juce::Component
{
public:
    KeyboardSettingsComponent();
    ~KeyboardSettingsComponent() override;

    control::ControllerMappingEditor* getEditor() const noexcept { return editor.get(); }

    void resized() override;

private:
    std::unique_ptr<control::ControllerMappingEditor> editor;
};

/** The "MIDI" group. Its page of kind 0 is the MIDI setup view, with a help line that links
    to the page of compatible controllers; no other kind has a page. */
class MidiSettings : public settings::MidiSettings,
                     private mapping::ChipPinListener
{
public:
    /** compatibleControllers: the web page the help line opens (none: no link address). With a
        store, every change the MIDI setup signals stores the MIDI bindings in it. */
    explicit MidiSettings (const juce::URL& compatibleControllers = {}, settings::SettingsManager* store = nullptr);
    ~MidiSettings() override;

    std::unique_ptr<juce::Component> createPage (int variant) override;

    /** "Or check device compatibility list on <host>." */
    static juce::String makeHelpText (const juce::URL& page);

private:
    void chipPinChanged (mapping::ChipPin*) override;

    juce::URL controllersPage;
    settings::SettingsManager* store;
    bool following = false;
};

/** The "Display" group: its page edits the store's display settings. */
class DisplaySettings : public settings::SettingsGroup
{
public:
    explicit DisplaySettings (settings::SettingsManager& store);

    std::unique_ptr<juce::Component> createPage() override;

private:
    settings::SettingsManager& store;
};

} // namespace velqa
