#include "itracks/ItracksSettingsProvider.h"

#include "core/StandInLog.h"
#include "settings/PropertyEditor.h"
#include "settings/SettingDescriptor.h"

namespace itracks_settings
{

ItracksSettingsProvider::ItracksSettingsProvider()
{
    // The start-up order test follows the providers through this log.
    core::logStandInCall ("itracks_settings::ItracksSettingsProvider");
}

juce::File ItracksSettingsProvider::getDefaultLibraryFile()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("iTunes").getChildFile ("iTunes Music Library.xml");
}

int ItracksSettingsProvider::getProperty (int key, settings::SettingDescriptor& descriptor)
{
    if (key != itunesLibraryFile)
        return 0;

    descriptor.declare ("itunesLibraryFile", settings::PropertyValue (getDefaultLibraryFile().getFullPathName()), {}, "General",
                        std::make_unique<settings::FilePropertyEditor> ("iTunes Library File", settings::FilePropertyEditor::chooseFile,
                                                                       juce::String(), "Browse"),
                        24);
    descriptor.setFormerName ("iTunes Library File");
    return 1;
}

} // namespace itracks_settings
