#pragma once

#include "settings/SettingsGroups.h"

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The DJ program's audio settings group: bound to the settings store, it keeps the chosen
    audio device under "audioDeviceState" (written with every other setting, and at quit) and
    opens it again when the settings are read at start-up; a stored device that is missing is
    reported, replaced for now, and opened by itself when it is back. It gives the "Audio" and
    "Vinyl/CD" pages (none yet). */
class AudioSettings : public settings::AudioSettings
{
public:
    explicit AudioSettings (settings::SettingsManager& store);

    settings::SettingsManager& getStore() const noexcept { return store; }

    void storeTo (juce::PropertySet& set) override;
    void loadFrom (const juce::PropertySet& set) override;

private:
    settings::SettingsManager& store;
};

/** The "Keyboard" group; its page comes with the settings pages. */
class KeyboardSettings : public settings::KeyboardSettings
{
public:
    KeyboardSettings();
};

/** The "MIDI" group; its page comes with the settings pages. */
class MidiSettings : public settings::MidiSettings
{
public:
    MidiSettings();
};

/** The "Display" group; its page comes with the settings pages (none yet). */
class DisplaySettings : public settings::SettingsGroup
{
public:
    DisplaySettings();

    std::unique_ptr<juce::Component> createPage() override { return nullptr; }
};

} // namespace velqa
