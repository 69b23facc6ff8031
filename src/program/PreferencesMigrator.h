#pragma once

#include "program/Version.h"
#include "vice/ViceThreadWithProgressWindow.h"

namespace brelvox
{

/** Takes over what the maker's former products left in the user's application-data folder,
    on the first start of this program (no settings file yet), before the settings store
    exists: the most recent former settings file, the former controller mapping files and the
    former analysis files. Best effort: whatever is missing or fails is skipped silently, and
    the program then starts with its defaults.

    The former products are "Zindo", "Zindo DJ", "Zindo DJ LE" and "ZindoDJ Free", in this
    order of precedence; their data folders are "Brelvox/<product>" in the application-data
    folder, with " <stage>" appended for a build that is neither "RC" nor "Release", so that a
    beta build takes over the same beta stage only. The settings file inside is always
    "<product>.settings".

    Runs on the worker thread of a modal window titled "Updating preferences" (no Cancel);
    create, runThread (5) and delete on the message thread. Not copyable. */
class PreferencesMigrator : public vice::ViceThreadWithProgressWindow
{
public:
    /** Where the migration looks and writes. */
    struct Places
    {
        /** The folder holding "Brelvox/<former product>". */
        juce::File applicationDataFolder;

        /** The folder for analysis files; its full path also becomes the former settings'
            "Peak Files Directory". */
        juce::File analysesFolder;

        /** The controller-mapping folders for keyboard and MIDI mappings. */
        juce::File keyboardMappingsFolder;
        juce::File midiMappingsFolder;

        /** The user's application-data folder, and the program's folders below the data folder
            (the settings file's folder): "Analyses", "Controllers/Keyboard", "Controllers/Midi". */
        static Places forDataFolder (const juce::File& dataFolder);
    };

    static constexpr const char* formerProductNames[] = { "Zindo", "Zindo DJ", "Zindo DJ LE", "ZindoDJ Free" };
    static constexpr int numFormerProducts = 4;

    /** Migrates into the program's folders beside the target settings file. */
    PreferencesMigrator (const juce::File& targetSettingsFile, const program::Version& runningVersion);

    PreferencesMigrator (const juce::File& targetSettingsFile, const program::Version& runningVersion,
                         const Places& places);

    ~PreferencesMigrator() override;

    /** The worker thread's body: the three steps below, each announced in the window. */
    void run() override;

    /** Points "Peak Files Directory" of every former settings file at the analyses folder,
        then copies the one modified last (the first on equal times) over the target. True
        when a file was copied. */
    bool migrateSettings();

    /** Copies former "*.mappings" files into the mapping folders, never over an existing file;
        a name found in several former products comes from the first. Always true. */
    bool migrateMappings();

    /** Moves former "*.analysis" files into the analyses folder unless that folder exists
        already; a name found in several former products comes from the first, and files not
        moved stay where they are. False when the folder existed. */
    bool migrateAnalyses();

    /** Copies or moves the files of each existing source folder (not its sub-folders) whose
        names match the pattern into the target folder, which is created first. Without
        overwrite a name already in the target is skipped, so the first source wins. A failed
        file is skipped. */
    static void copyFiles (const juce::Array<juce::File>& sources, const juce::File& target,
                           const juce::String& pattern, bool overwrite, bool move);

    /** The four former data folders, in order of precedence. */
    const juce::Array<juce::File>& getFormerFolders() const noexcept { return formerFolders; }

private:
    juce::Array<juce::File> getExistingSubfolders (const juce::String& relativePath) const;

    const juce::File targetSettingsFile;
    const Places places;
    juce::Array<juce::File> formerFolders;

    JUCE_DECLARE_NON_COPYABLE (PreferencesMigrator)
};

} // namespace brelvox
