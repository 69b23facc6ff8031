#include "program/PreferencesMigrator.h"

#include "settings/SettingsStore.h"

#include <juce_data_structures/juce_data_structures.h>

namespace brelvox
{

namespace
{
// The migration cannot be cancelled; the window only waits for it.
constexpr int stopTimeoutMs = 10000;

juce::String getFolderSuffix (const program::Version& version)
{
    const auto& stage = version.getStage();

    if (stage.isEmpty() || stage == "RC" || stage == "Release")
        return {};

    return " " + stage;
}
} // namespace

PreferencesMigrator::Places PreferencesMigrator::Places::forDataFolder (const juce::File& dataFolder)
{
    Places result;
    result.applicationDataFolder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    result.analysesFolder = dataFolder.getChildFile ("Analyses");
    result.keyboardMappingsFolder = dataFolder.getChildFile ("Controllers").getChildFile ("Keyboard");
    result.midiMappingsFolder = dataFolder.getChildFile ("Controllers").getChildFile ("Midi");
    return result;
}

PreferencesMigrator::PreferencesMigrator (const juce::File& target, const program::Version& runningVersion)
    : PreferencesMigrator (target, runningVersion, Places::forDataFolder (target.getParentDirectory()))
{
}

PreferencesMigrator::PreferencesMigrator (const juce::File& target, const program::Version& runningVersion,
                                          const Places& migrationPlaces)
    : vice::ViceThreadWithProgressWindow (juce::translate ("Updating preferences"), false, stopTimeoutMs),
      targetSettingsFile (target),
      places (migrationPlaces)
{
    const auto root = places.applicationDataFolder.getChildFile ("Brelvox");
    const auto suffix = getFolderSuffix (runningVersion);

    for (const auto* name : formerProductNames)
        formerFolders.add (root.getChildFile (juce::String (name) + suffix));
}

PreferencesMigrator::~PreferencesMigrator() = default;

void PreferencesMigrator::run()
{
    setProgress (-1.0);

    setStatusMessage (juce::translate ("Retrieving former settings"));
    migrateSettings();

    setStatusMessage (juce::translate ("Retrieving former mappings"));
    migrateMappings();

    setStatusMessage (juce::translate ("Retrieving former analyses"));
    migrateAnalyses();
}

bool PreferencesMigrator::migrateSettings()
{
    juce::Array<juce::File> found;

    for (int i = 0; i < numFormerProducts; ++i)
    {
        if (! formerFolders[i].isDirectory())
            continue;

        const auto file = formerFolders[i].getChildFile (formerProductNames[i]).withFileExtension ("settings");

        if (! file.existsAsFile())
            continue;

        found.add (file);

        // Read through the safe reader and written through a temporary file, so a failed write
        // leaves the former file whole; a former file that cannot be read is left as it is
        // rather than replaced by one that holds this entry alone.
        settings::SettingsStore former (file);

        if (! former.wasUnreadable())
        {
            former.setValue ("Peak Files Directory", places.analysesFolder.getFullPathName());
            former.saveIfNeeded();
        }
    }

    if (found.isEmpty())
        return false;

    auto newest = found.getFirst();

    for (const auto& file : found)
        if (file.getLastModificationTime() > newest.getLastModificationTime())
            newest = file;

    // Copied beside the target and renamed over it: an interrupted copy must not leave a
    // partial settings file, which would stop the next start from migrating again.
    targetSettingsFile.getParentDirectory().createDirectory();
    juce::TemporaryFile temporary (targetSettingsFile);

    return newest.copyFileTo (temporary.getFile()) && temporary.overwriteTargetFileWithTemporary();
}

bool PreferencesMigrator::migrateMappings()
{
    copyFiles (getExistingSubfolders ("Controllers/Keyboard"), places.keyboardMappingsFolder, "*.mappings", false, false);
    copyFiles (getExistingSubfolders ("Controllers/Midi"), places.midiMappingsFolder, "*.mappings", false, false);
    return true;
}

bool PreferencesMigrator::migrateAnalyses()
{
    if (places.analysesFolder.isDirectory())
        return false;

    const auto sources = getExistingSubfolders ("Peak");

    if (! sources.isEmpty())
        copyFiles (sources, places.analysesFolder, "*.analysis", false, true);

    return true;
}

void PreferencesMigrator::copyFiles (const juce::Array<juce::File>& sources, const juce::File& target,
                                     const juce::String& pattern, bool overwrite, bool move)
{
    if (! target.isDirectory())
        target.createDirectory();

    for (const auto& source : sources)
    {
        if (! source.isDirectory())
            continue;

        for (const auto& file : source.findChildFiles (juce::File::findFiles, false, pattern))
        {
            const auto destination = target.getChildFile (file.getFileName());

            if (! overwrite && destination.exists())
                continue;

            if (move)
                file.moveFileTo (destination);
            else
                file.copyFileTo (destination);
        }
    }
}

juce::Array<juce::File> PreferencesMigrator::getExistingSubfolders (const juce::String& relativePath) const
{
    juce::Array<juce::File> folders;

    for (const auto& former : formerFolders)
        if (former.isDirectory() && former.getChildFile (relativePath).isDirectory())
            folders.add (former.getChildFile (relativePath));

    return folders;
}

} // namespace brelvox
