#pragma once

#include "program/Version.h"
#include "settings/SettingsFile.h"

#include <functional>

namespace brelvox
{

/** Rewrites the entries that older versions of the program left in the settings file (renamed,
    merged or reshaped keys), right after the file is opened, and stamps the running version
    into the file at shutdown. Works on the file's entries (key to text or XML text), not on
    the declared settings.

    Message thread only, like the settings file. */
class SettingsUpgrader : public settings::SettingsUpgrader
{
public:
    /** The collection folder is asked for only when a default collection file must be written,
        since asking creates it. */
    SettingsUpgrader (const program::Version& runningVersion, std::function<juce::File()> collectionFolder);

    /** The settings store whose declared "programVersion" must follow the stamp; null while no
        store exists. Not owned. */
    void setSettingsManager (settings::SettingsManager* manager) noexcept { settingsManager = manager; }
    settings::SettingsManager* getSettingsManager() const noexcept { return settingsManager; }

    /** When "programVersion" does not name the running version (major, minor and build), writes
        the running version into it and into the declared setting, which the final write would
        otherwise put back. */
    bool updateVersion (juce::PropertySet& entries) override;

    /** Brings the entries of an older version up to date; true when anything changed. A file
        without "Key Notation" always counts as changed. */
    bool upgrade (juce::PropertySet& entries) override;

    /** "main.zindodb" in the collection folder. */
    juce::File getDefaultCollectionFile() const;

private:
    program::Version version;
    std::function<juce::File()> getCollectionFolder;
    settings::SettingsManager* settingsManager = nullptr;
};

} // namespace brelvox
