#include "tracks-db/TracksDbSettingsProvider.h"

#include "settings/PropertyValue.h"
#include "settings/SettingDescriptor.h"

namespace tracks_db
{

namespace
{
juce::File& dataFolder()
{
    static juce::File folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Brelvox");
    return folder;
}

constexpr int editorHeight = 20;
constexpr const char* page = "General";
} // namespace

void setProgramDataFolder (const juce::File& folder) { dataFolder() = folder; }

juce::File getDefaultPeakFilesDirectory() { return dataFolder().getChildFile ("Analyses"); }

void TracksDbSettingsProvider::getPropertyIds (juce::Array<int>& ids)
{
    for (int key = peakFilesDirectory; key <= historyNamingPattern; ++key)
        ids.add (key);
}

int TracksDbSettingsProvider::getProperty (int key, settings::SettingDescriptor& descriptor)
{
    using settings::PropertyValue;

    const auto declareBool = [&descriptor] (const juce::String& name, bool value) {
        descriptor.declare (name, PropertyValue (value), {}, page, std::make_unique<settings::BoolPropertyEditor>(), editorHeight);
    };

    switch (key)
    {
        case peakFilesDirectory:
            descriptor.declare ("Peak Files Directory", PropertyValue (getDefaultPeakFilesDirectory().getFullPathName()), {},
                                page,
                                std::make_unique<settings::FilePropertyEditor> ("Choose a new directory for Peak files", 0,
                                                                                juce::String(), juce::String()),
                                editorHeight);
            return 1;
        case writeInFilesTags: declareBool ("Write in files tags", true); return 1;
        case peakAnalysis: declareBool ("Peak Analysis", false); break;
        case beatGridAnalysis: declareBool ("BeatGrid/BPM Analysis", false); break;
        case trackGainAnalysis: declareBool ("Track Gain Analysis", false); break;
        case historyNamingPattern:
            descriptor.declare ("History Naming Pattern", PropertyValue (juce::String ("%c")), {}, page,
                                std::make_unique<settings::StringPropertyEditor>(), editorHeight);
            return 1;
        default: return 0;
    }

    // Stored and read, not shown.
    descriptor.setInternal (true);
    return 1;
}

} // namespace tracks_db
