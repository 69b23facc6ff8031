#pragma once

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

/** Called by a player's driver when it accepts a player: while "Show HID Tuto" is on, invokes
    the "hidTuto" command when the centre's command manager knows it, and otherwise writes a
    trace line. Message thread. */
void showHidTutorial (settings::SettingsManager& store, control::ControlCenter* centre);

/** What registering the HID controllers does besides the settings: the CDJ models' drivers
    and their MIDI device names, filled in by the external-control drivers. Either may be
    empty. Message thread. */
void setCDJModelRegistration (std::function<void()> registerModels, std::function<void()> unregisterModels);

/** At start-up, after the controller list: registers the CDJ models, then adds the hot-cue
    listener to the store and tells it every registered key, so that both CDJ-2000 flags hold
    the stored "PioneerHotCuesFor2000series". Message thread. */
void registerHIDControllers (settings::SettingsManager& store);

/** At shutdown: removes the hot-cue listener (the flags keep their values), then unregisters
    the CDJ models. Message thread. */
void unregisterHIDControllers (settings::SettingsManager& store);

} // namespace velqa
