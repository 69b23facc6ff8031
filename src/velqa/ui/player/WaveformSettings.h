#pragma once

#include "settings/SettingsListener.h"

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The settings the waveform layers follow. */
namespace waveformSettings
{
/** "Show BeatGrid", bool, default true. */
constexpr int showBeatGridKey = static_cast<int> (0xff020081);
/** "Peak View Markers", 0 "64 beats", 1 "32 beats", 2 "16 beats", 3 "minutes", 4 "  none  "; 1. */
constexpr int peakViewMarkersKey = static_cast<int> (0xff020083);
/** "Loop Display", 0 "Block", 1 "Triangle"; 0. */
constexpr int loopDisplayKey = static_cast<int> (0xff020085);
/** "Locator Colors", 0 "White", 1 "Multicolor"; 0. */
constexpr int locatorColorsKey = static_cast<int> (0xff020086);
} // namespace waveformSettings

/** The settings store the waveform layers read and follow; null (the default, and after
    shutdown) leaves every layer on the settings' defaults. The program sets it at start-up,
    before any waveform is made, and clears it at shutdown after the last one went. Message
    thread only. */
void setWaveformSettings (settings::SettingsManager* store);
settings::SettingsManager* getWaveformSettings();

/** The integer value of a setting of that store (a bool as 0 or 1), or the fallback without a
    store or without the setting. */
int readWaveformSetting (int key, int fallback);

/** A layer's share of the waveform settings: joins the store's listeners when made (and has
    every setting reported to it once, so it starts from the stored values) and leaves them
    when destroyed. Message thread. */
class WaveformSettingsListener : public settings::SettingsListener
{
public:
    WaveformSettingsListener() = default;
    ~WaveformSettingsListener() override;

    /** Joins the store: call from the most derived constructor, once the object can answer. */
    void startFollowingSettings();

private:
    settings::SettingsManager* followed = nullptr;
};

} // namespace velqa
