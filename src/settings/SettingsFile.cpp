#include "settings/SettingsFile.h"

namespace settings
{

SettingsFile::SettingsFile (const CmdLineOptions& options, const juce::File& file)
    : propertiesFile (std::make_unique<SettingsStore> (file))
{
    // Before anything can write over it: the store keeps the damaged file aside and takes
    // the entries that are still whole.
    if (propertiesFile->wasUnreadable())
        propertiesFile->setDamagedFileAside();

    if (options.isEmpty())
        return;

    const auto names = propertiesFile->getAllProperties().getAllKeys();

    for (const auto& name : names)
        if (options.hasValue (name))
            propertiesFile->setValue (name, options.getValue (name));
}

SettingsFile::~SettingsFile()
{
    stopTimer();
    propertiesFile->saveIfNeeded();
    propertiesFile.reset();
}

void SettingsFile::loadPhase (bool audioGroup, bool keyboardAndMidiGroups)
{
    loading = true;

    if (audioGroup)
    {
        loadAudioSettings (*propertiesFile);
        audioLoaded = true;
    }

    if (keyboardAndMidiGroups)
    {
        loadKeyboardSettings (*propertiesFile);
        keyboardLoaded = true;
        loadMidiSettings (*propertiesFile);
        midiLoaded = true;
    }

    if (! audioGroup && ! keyboardAndMidiGroups)
    {
        loadFrom (*propertiesFile);
        declarationsLoaded = true;
    }

    loading = ! (audioLoaded && keyboardLoaded && midiLoaded && declarationsLoaded);
}

bool SettingsFile::saveNow()
{
    if (loading)
        return false;

    storeTo (*propertiesFile);
    const bool written = propertiesFile->save();
    stopTimer();
    return written;
}

bool SettingsFile::settingsFileExists() const
{
    return propertiesFile->getFile().existsAsFile();
}

void SettingsFile::settingsModified()
{
    if (loading)
        return;

    lastChangeMs = juce::Time::getMillisecondCounter();
    startTimer (writeBackDelayMs);
}

void SettingsFile::timerCallback()
{
    if (loading)
    {
        startTimer (writeBackDelayMs);
        return;
    }

    const auto sinceLastChange = static_cast<int> (juce::Time::getMillisecondCounter() - lastChangeMs);

    if (sinceLastChange < writeBackDelayMs)
    {
        startTimer (writeBackDelayMs - sinceLastChange);
        return;
    }

    storeTo (*propertiesFile);
    stopTimer();

    // A crash or a kill must not lose what the user chose: the entries go to disk at once
    // (atomically: the store writes beside the file, syncs and renames), on the store's own
    // thread: the sync can hold a busy disk's caller for a long while, and this is the message
    // thread. A failed write leaves the entries marked, and the next change or the shutdown
    // tries again.
    propertiesFile->saveInBackgroundIfNeeded();
}

} // namespace settings
