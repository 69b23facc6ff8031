#pragma once

#include "settings/SettingsListener.h"

#include <juce_core/juce_core.h>

#include <mutex>

namespace settings
{
class SettingsManager;
}

namespace obsolete
{

/** Finds the peak files of the maker's older programs: a track's peak file is named after the
    track file's name with ".vlk" added, in one of the folders the finder knows. The folder
    list starts empty, gets the default peak folder at start-up and every folder that "Peak
    Files Directory" is changed to; folders never leave it, and a folder already listed (the
    same path, letter case counting as this system's file names do) is not added again.

    Program-wide: created on first use under a lock of its own and not again after
    deleteInstance. The list is written on the message thread (start-up, setting changes) and
    read by the migration's worker: both under the list's own mutex. Not copyable. */
class VlkFinder : public settings::SettingsListener
{
public:
    static constexpr int peakFilesDirectorySetting = 0x5000;

    static VlkFinder* getInstance();
    static void deleteInstance();

    ~VlkFinder() override;

    /** Adds the default peak folder (the default of "Peak Files Directory"). */
    void addDefaultDirectory (const juce::File& defaultFolder);
    /** Appends the folder unless it is listed already. Any thread. */
    void addDirectory (const juce::File& folder);
    /** Listens to the store's "Peak Files Directory" from now on; null stops listening (the
        program's teardown, before the store goes). Message thread. */
    void followSettings (settings::SettingsManager* store);

    /** For "Peak Files Directory": its current text becomes a folder of the list. */
    void settingChanged (settings::SettingsManager* manager, int key) override;

    /** The first existing peak file of the track (a path of this system or another program's:
        its name is the text after the last "/" or "\") in list order; the empty file when
        none. Any thread. */
    juce::File findPeakFile (const juce::String& trackPath) const;

    juce::Array<juce::File> getDirectories() const;

private:
    VlkFinder();

    mutable std::mutex lock;
    juce::Array<juce::File> folders; // guarded by lock
    settings::SettingsManager* followed = nullptr;

    JUCE_DECLARE_NON_COPYABLE (VlkFinder)
};

} // namespace obsolete
