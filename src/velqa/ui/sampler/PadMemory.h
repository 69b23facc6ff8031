#pragma once

#include "settings/SettingsProvider.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace settings { class SettingsManager; }

namespace velqa
{

class SamplePlayerComponent;

/** The pads' memory between runs: one internal setting per sampler ("Sampler 1 Pads", "Sampler 2
    Pads", keys 0xff060000 and 0xff060001), a line per loaded pad: its position, play mode, name
    and file, the texts escaped as in an address. Registered at start-up like every provider. */
class PadMemorySettingsProvider : public settings::SettingsProvider
{
public:
    static constexpr int firstKey = static_cast<int> (0xff060000);
    static constexpr int numKeys = 2;

    int getNumProperties() override { return numKeys; }
    void getPropertyIds (juce::Array<int>& ids) override;
    int getProperty (int key, settings::SettingDescriptor& descriptor) override;
};

/** Keeps one sampler's pads in its setting and puts them back after a restart: once a
    collection is open, each remembered file is imported and loaded into its pad with its play
    mode and name; from then on, a look once a second writes what changed (a load, an unload, a
    new mode or name) into the setting, which the settings file writes to disk a second later.
    Nothing is written before the pads are put back, so that a start never forgets them.
    Message thread. Not copyable. */
class PadMemory : private juce::Timer
{
public:
    PadMemory (settings::SettingsManager& store, int samplerIndex, std::vector<SamplePlayerComponent*> pads);
    ~PadMemory() override;

    /** The setting's text for the pads as they are now. */
    juce::String describe() const;

    /** Puts the pads back from the text; answers how many pads were loaded. */
    int restore (const juce::String& text);

    bool isRestored() const noexcept { return restored; }

private:
    void timerCallback() override;

    settings::SettingsManager& store;
    const int key;
    std::vector<SamplePlayerComponent*> pads;
    bool restored = false;
    juce::String lastText;

    JUCE_DECLARE_NON_COPYABLE (PadMemory)
};

} // namespace velqa
