#pragma once

#include "settings/SettingsProvider.h"

#include <juce_core/juce_core.h>

namespace itracks_settings
{

/** The settings of the iTunes library: the path of the library file ("itunesLibraryFile",
    labelled "iTunes Library File", page "General"; the user's music folder's
    "iTunes/iTunes Music Library.xml" at first), chosen with a file chooser. A path stored under
    the name an earlier version used ("iTunes Library File") is taken over. Registered at
    start-up like every provider. */
class ItracksSettingsProvider : public settings::SettingsProvider
{
public:
    static constexpr int itunesLibraryFile = 0x1000;

    ItracksSettingsProvider();

    int getNumProperties() override { return 1; }
    void getPropertyIds (juce::Array<int>& ids) override { ids.add (itunesLibraryFile); }
    int getProperty (int key, settings::SettingDescriptor& descriptor) override;

    /** Where iTunes keeps its library: the user's music folder (the XDG music folder, else
        ~/Music), then "iTunes", then "iTunes Music Library.xml". */
    static juce::File getDefaultLibraryFile();
};

} // namespace itracks_settings
