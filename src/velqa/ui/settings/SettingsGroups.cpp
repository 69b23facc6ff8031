#include "velqa/ui/settings/SettingsGroups.h"

#include "core/StandInLog.h"

namespace velqa
{

AudioSettings::AudioSettings (settings::SettingsManager& settingsStore)
    : store (settingsStore)
{
    core::logStandInCall ("velqa::AudioSettings");
}

KeyboardSettings::KeyboardSettings()
{
    core::logStandInCall ("velqa::KeyboardSettings");
}

MidiSettings::MidiSettings()
{
    core::logStandInCall ("velqa::MidiSettings");
}

DisplaySettings::DisplaySettings()
{
    core::logStandInCall ("velqa::DisplaySettings");
}

} // namespace velqa
