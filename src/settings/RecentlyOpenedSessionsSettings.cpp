#include "settings/RecentlyOpenedSessionsSettings.h"

#include "settings/SettingsManager.h"

namespace settings
{

namespace
{
const char* const entryName = "recentCollections";
}

RecentlyOpenedSessionsSettings::RecentlyOpenedSessionsSettings (SettingsManager& ownerToUse) : owner (ownerToUse)
{
    files.setMaxNumberOfItems (maximumFiles);
}

void RecentlyOpenedSessionsSettings::addFile (const juce::File& file)
{
    files.addFile (file);
    owner.settingsModified();
}

void RecentlyOpenedSessionsSettings::removeFile (const juce::File& file)
{
    juce::RecentlyOpenedFilesList kept;
    kept.setMaxNumberOfItems (files.getMaxNumberOfItems());

    // Oldest first, each at the front: the newest ends up in front again.
    for (int i = files.getNumFiles(); --i >= 0;)
        if (files.getFile (i) != file)
            kept.addFile (files.getFile (i));

    files = kept;
}

juce::File RecentlyOpenedSessionsSettings::getFile (int index) const
{
    return files.getFile (index);
}

int RecentlyOpenedSessionsSettings::getNumFiles() const
{
    return files.getNumFiles();
}

void RecentlyOpenedSessionsSettings::storeTo (juce::PropertySet& set) const
{
    set.setValue (entryName, files.toString());
}

void RecentlyOpenedSessionsSettings::loadFrom (const juce::PropertySet& set)
{
    files.restoreFromString (set.getValue (entryName));
}

} // namespace settings
