#pragma once

#include "settings/CmdLineOptions.h"
#include "settings/SettingsManager.h"
#include "settings/SettingsStore.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace settings
{

/** The program's hook for rewriting the entries of older versions. */
class SettingsUpgrader
{
public:
    virtual ~SettingsUpgrader() = default;

    /** At shutdown, before the final write: stamps the running version into the entries.
        Answers whether it changed them. */
    virtual bool updateVersion (juce::PropertySet&) { return false; }

    /** At start-up, before any setting is declared: rewrites entries of older versions.
        Answers whether it changed them. */
    virtual bool upgrade (juce::PropertySet&) { return false; }
};

/** The settings manager bound to the user's settings file: an XML properties file (root
    "PROPERTIES", one "VALUE" element with "name" and "val" per entry, UTF-8), read through the
    program's safe XML reader when the object is created.

    The declared settings are filled in two load phases during start-up; until both are done
    the object is "loading": changes schedule nothing and saveNow does nothing. Afterwards every
    change (re)starts a one-second timer, whose callback copies all values into the file's
    in-memory entries and writes the file when an entry changed, so that a crash or a kill a
    moment later loses nothing; saveNow and the destructor write too. The store writes a
    temporary file beside the target, syncs it to the disk and renames it over the target, so a
    crash mid-write leaves the old file whole.

    Entries that no declaration reads stay in memory and are written back unchanged. Entry
    names are case-sensitive. A missing file gives every setting its default. A file that
    cannot be read whole (cut short, damaged) is first copied aside, beside it, as
    "<name>.corrupt-<yyyymmdd-hhmmss>", so that nothing the user had is overwritten; every entry
    that is still whole is kept, the others take their defaults.
    Message thread only, like the manager. */
class SettingsFile : public SettingsManager,
                     public juce::Timer
{
public:
    static constexpr int writeBackDelayMs = 1000;

    SettingsFile (const CmdLineOptions& options, const juce::File& file);

    /** Stops the timer and deletes the entries, which writes the file when one changed since
        the last write; a value changed less than a second ago is therefore not written. */
    ~SettingsFile() override;

    /** The first phase (false, false) reads the recent collections and every persistent
        declared setting; the second (true, true) reads the audio group, then the keyboard and
        MIDI groups, and ends the loading state. */
    void loadPhase (bool audioGroup, bool keyboardAndMidiGroups);

    /** Unless loading: copies every value into the entries and writes the file. Answers whether
        the file was written; after a failure the values stay in memory and the next write
        tries again. */
    bool saveNow();

    SettingsStore& getEntries() noexcept { return *propertiesFile; }
    const juce::File& getFile() const noexcept { return propertiesFile->getFile(); }

    bool settingsFileExists() const;

    /** The copy of a damaged settings file made when it was read; a nonexistent file when the
        file was whole or missing. */
    const juce::File& getCorruptCopy() const noexcept { return propertiesFile->getCorruptCopy(); }

    /** How many entries of a damaged file could still be read. */
    int getRecoveredEntryCount() const noexcept { return propertiesFile->getRecoveredEntryCount(); }

    bool isLoading() const noexcept { return loading; }
    bool isAudioSettingsLoaded() const noexcept { return audioLoaded; }

    /** Unless loading, (re)starts the one-second write-back timer. */
    void settingsModified() override;

    /** Copies the values into the entries once a full second has passed since the last
        change, and writes the file when an entry changed. JUCE's timer may fire a little early
        after a restart, so a callback that comes too soon waits for the rest. */
    void timerCallback() override;

private:
    bool loading = false;
    bool audioLoaded = false;
    bool keyboardLoaded = false;
    bool midiLoaded = false;
    bool declarationsLoaded = false;
    juce::uint32 lastChangeMs = 0;
    std::unique_ptr<SettingsStore> propertiesFile;
};

} // namespace settings
