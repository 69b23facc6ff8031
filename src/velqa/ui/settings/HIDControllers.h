#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace control
{
class ControlCenter;
}

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The key of the boolean setting "PioneerHotCuesFor2000series". */
constexpr int pioneerHotCuesSettingKey = static_cast<int> (0xff02008f);

/** The key of the boolean setting "Show HID Tuto": a player's driver shows the CDJ connection
    tutorial when it accepts a player. */
constexpr int showHidTutorialSettingKey = static_cast<int> (0xff020093);

/** The application command that opens the CDJ connection tutorial ("hidTuto"). */
constexpr int hidTutorialCommand = 0x20087;

/** Called by a player's driver when it accepts a player: while "Show HID Tuto" is on, has the
    centre's command manager invoke the "hidTuto" command asynchronously when it knows it, and
    otherwise writes a trace line. Message thread. */
void showHidTutorialIfEnabled (settings::SettingsManager& store, control::ControlCenter* centre);

/** What registering the HID controllers does besides the settings: the CDJ models' drivers
    and their MIDI device names, filled in by the external-control drivers. Either may be
    empty. Message thread. */
void setCDJModelRegistration (std::function<void()> registerModels, std::function<void()> unregisterModels);

/** The MIDI device names of the CDJ players, two per model in the models' order: CDJ-350,
    CDJ-400, CDJ-850, CDJ-900, CDJ-900nexus, CDJ-2000, CDJ-2000nexus, each "PIONEER <model>"
    then "PIONEER <model> MIDI". */
const juce::StringArray& getCdjDeviceNames();

/** At start-up, after the MIDI bindings are restored and before the MIDI inputs first scan:
    registers the CDJ models' HID descriptions, excludes their MIDI device names from the MIDI
    inputs, then adds the hot-cue listener to the store and tells it every registered key, so
    that both CDJ-2000 flags hold the stored "PioneerHotCuesFor2000series". Message thread. */
void registerHidControllers (settings::SettingsManager& store);

/** At the end of the teardown: removes the hot-cue listener (the flags keep their values),
    then deletes the HID descriptions (which shuts the HID manager down). Message thread. */
void unregisterHidControllers (settings::SettingsManager& store);

} // namespace velqa
