#pragma once

#include "settings/SettingsGroups.h"

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The DJ program's audio settings group: bound to the settings store, it will store and load
    the audio device entries and give the "Audio" and "Vinyl/CD" pages; so far it keeps the
    store only. */
class AudioSettings : public settings::AudioSettings
{
public:
    explicit AudioSettings (settings::SettingsManager& store);

    settings::SettingsManager& getStore() const noexcept { return store; }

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
