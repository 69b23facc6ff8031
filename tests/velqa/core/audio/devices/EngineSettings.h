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
        add (0xff020001u, "inputRoutingMode", settings::PropertyValue (0));
        add (0xff020006u, "Input Preamp Left", settings::PropertyValue (0));
        add (0xff020007u, "Input Preamp Right", settings::PropertyValue (0));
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
        add (0xff020045u, "Left Deck controls A", settings::PropertyValue (false));
        add (0xff020046u, "Left Deck controls B", settings::PropertyValue (false));
        add (0xff020047u, "Right Deck controls A", settings::PropertyValue (false));
        add (0xff020048u, "Right Deck controls B", settings::PropertyValue (false));
        add (0xff020078u, "RPM Left", settings::PropertyValue (0));
        add (0xff020079u, "RPM Right", settings::PropertyValue (0));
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
