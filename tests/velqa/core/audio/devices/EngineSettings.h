#pragma once

#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "settings/SettingsProvider.h"

#include <vector>

namespace zindo::test
{

/** Declares the engine settings the device and timecode code reads and writes, with their
    defaults, for a settings store of the test's own. */
class EngineSettings : public settings::SettingsProvider
{
public:
    struct Entry
    {
        int key;
        const char* name;
        settings::PropertyValue value;
    };

    EngineSettings()
    {
        add (0xff010004u, "Deck Mode", settings::PropertyValue (0));
        add (0xff020000u, "routingMode", settings::PropertyValue (0));
        add (0xff020001u, "inputRoutingMode", settings::PropertyValue (0));
        add (0xff020002u, "masterVolume", settings::PropertyValue (1.0));
        add (0xff020005u, "outputChannelOrder", settings::PropertyValue (0));
        add (0xff020006u, "Input Preamp Left", settings::PropertyValue (0));
        add (0xff020007u, "Input Preamp Right", settings::PropertyValue (0));
        add (0xff020008u, "Input Preamp Aux", settings::PropertyValue (0));
        add (0xff020030u, "Control Deck Left", settings::PropertyValue (false));
        add (0xff020031u, "Control Deck Right", settings::PropertyValue (false));
        add (0xff020032u, "Control Media Left", settings::PropertyValue (0));
        add (0xff020033u, "Control Media Right", settings::PropertyValue (0));
        add (0xff020034u, "Input Level Left", settings::PropertyValue (0));
        add (0xff020035u, "Input Level Right", settings::PropertyValue (0));
        add (0xff020037u, "Input Gain Left", settings::PropertyValue (0));
        add (0xff020038u, "Input Gain Right", settings::PropertyValue (0));
        add (0xff020039u, "Threshold Left", settings::PropertyValue (-40));
        add (0xff02003au, "Threshold Right", settings::PropertyValue (-40));
        add (0xff02003bu, "LR Balance Left", settings::PropertyValue (0.5));
        add (0xff02003cu, "LR Balance Right", settings::PropertyValue (0.5));
        add (0xff02003fu, "L/R-Inverted Left", settings::PropertyValue (false));
        add (0xff020040u, "L/R-Inverted Right", settings::PropertyValue (false));
        add (0xff020041u, "Phase-Inverted Left", settings::PropertyValue (false));
        add (0xff020042u, "Phase-Inverted Right", settings::PropertyValue (false));
        add (0xff020025u, "recBasePath", settings::PropertyValue (juce::String()));
        add (0xff020026u, "recAudioFormatIsEnabledToUser", settings::PropertyValue (true));
        add (0xff020027u, "recAudioFormatIsForcedTo", settings::PropertyValue (-1));
        add (0xff020028u, "recAudioFormat", settings::PropertyValue (0));
        add (0xff020029u, "recQuality", settings::PropertyValue (3));
        add (0xff02002au, "recNamingPattern", settings::PropertyValue (juce::String ("%Y %m %D - ")));
        add (0xff02002bu, "recInput", settings::PropertyValue (4));
        add (0xff02002cu, "recAutoStart", settings::PropertyValue (false));
        add (0xff02002du, "recInputSaved", settings::PropertyValue (4));
        add (0xff02002eu, "recAudioFormatSaved", settings::PropertyValue (0));
        add (0xff02002fu, "recQualitySaved", settings::PropertyValue (3));
        add (0xff020045u, "Left Deck controls A", settings::PropertyValue (false));
        add (0xff020046u, "Left Deck controls B", settings::PropertyValue (false));
        add (0xff020047u, "Right Deck controls A", settings::PropertyValue (false));
        add (0xff020048u, "Right Deck controls B", settings::PropertyValue (false));
        add (0xff020049u, "Enable Automatic Mode Switching", settings::PropertyValue (false));
        add (0xff02004au, "Enable Scratch in Master Tempo and Hybrid Modes", settings::PropertyValue (true));
        add (0xff020075u, "playerCEnabled", settings::PropertyValue (false));
        add (0xff020076u, "playerDEnabled", settings::PropertyValue (false));
        add (0xff020077u, "limiterEnabled", settings::PropertyValue (true));
        add (0xff020078u, "RPM Left", settings::PropertyValue (0));
        add (0xff020079u, "RPM Right", settings::PropertyValue (0));
        add (0xff02008bu, "fx tweak depth", settings::PropertyValue (true));
        add (0xff020092u, "eqPreset", settings::PropertyValue (1));
    }

    int getNumProperties() override { return static_cast<int> (entries.size()); }

    void getPropertyIds (juce::Array<int>& ids) override
    {
        for (const auto& entry : entries)
            ids.add (entry.key);
    }

    int getProperty (int key, settings::SettingDescriptor& descriptor) override
    {
        for (const auto& entry : entries)
            if (entry.key == key)
                descriptor.declareSimple (entry.name, entry.value);

        return 0;
    }

private:
    void add (unsigned int key, const char* name, const settings::PropertyValue& value)
    {
        entries.push_back (Entry { static_cast<int> (key), name, value });
    }

    std::vector<Entry> entries;
};

/** A settings store holding the engine settings. */
struct EngineStore
{
    EngineStore() { store.registerProvider (provider); }

    int getInt (unsigned int key) { return store.getProperty (static_cast<int> (key)).getInt(); }
    bool getBool (unsigned int key) { return store.getProperty (static_cast<int> (key)).getBool(); }
    double getDouble (unsigned int key) { return store.getProperty (static_cast<int> (key)).getDouble(); }

    template <class T>
    void set (unsigned int key, T value) { store.setProperty (static_cast<int> (key), settings::PropertyValue (value)); }

    EngineSettings provider;
    settings::SettingsManager store;
};

} // namespace zindo::test
