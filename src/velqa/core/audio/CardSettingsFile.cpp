#include "velqa/core/audio/CardSettingsFile.h"

#include "core/OutsideText.h"

namespace velqa
{

namespace
{
juce::File& folderOverride()
{
    static juce::File folder;
    return folder;
}

constexpr int checkIntervalMs = 250;
} // namespace

juce::String channelsToText (const juce::BigInteger& channels)
{
    const auto text = channels.toString (2);
    return text.isEmpty() ? juce::String ("0") : text;
}

juce::BigInteger channelsFromText (const juce::String& digits)
{
    juce::BigInteger channels;

    if (digits.isNotEmpty() && digits.containsOnly ("01"))
        channels.parseString (digits, 2);

    return channels;
}

CardSettingsFile::CardSettingsFile (const juce::File& file) : store (file) {}

CardSettingsFile::~CardSettingsFile()
{
    stopTimer();
    saveIfNeeded();
}

juce::File CardSettingsFile::getFolder()
{
    if (folderOverride() != juce::File())
        return folderOverride();

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Brelvox");
}

void CardSettingsFile::setFolder (const juce::File& folder)
{
    folderOverride() = folder;
}

juce::File CardSettingsFile::fileFor (const juce::String& displayName)
{
    return getFolder().getChildFile (displayName.removeCharacters (" ") + ".settings");
}

juce::String CardSettingsFile::findKey (const juce::String& key) const
{
    for (const auto& existing : store.getAllProperties().getAllKeys())
        if (existing.equalsIgnoreCase (key))
            return existing;

    return {};
}

juce::String CardSettingsFile::getText (const juce::String& key, const juce::String& fallback) const
{
    const juce::ScopedLock sl (lock);
    const auto existing = findKey (key);
    return existing.isNotEmpty() ? store.getValue (existing) : fallback;
}

int CardSettingsFile::getInt (const juce::String& key, int fallback) const
{
    const auto text = getText (key, {}).trim();
    return text.isNotEmpty() && text.containsOnly ("-0123456789") ? core::intFromText (text) : fallback;
}

double CardSettingsFile::getDouble (const juce::String& key, double fallback) const
{
    const auto text = getText (key, {}).trim();
    return text.isNotEmpty() && text.containsOnly ("-+.0123456789eE") ? core::doubleFromText (text) : fallback;
}

bool CardSettingsFile::getBool (const juce::String& key, bool fallback) const
{
    const auto text = getText (key, {}).trim();

    if (text == "1" || text.equalsIgnoreCase ("true"))
        return true;

    if (text == "0" || text.equalsIgnoreCase ("false"))
        return false;

    return fallback;
}

void CardSettingsFile::setText (const juce::String& key, const juce::String& value)
{
    const juce::ScopedLock sl (lock);
    const auto existing = findKey (key);

    if (existing.isNotEmpty() && store.getValue (existing) == value)
        return;

    if (existing.isNotEmpty() && existing != key)
        store.removeValue (existing);

    store.setValue (key, value);
    lastChange = juce::Time::getMillisecondCounter();
    changed = true;
    // The checks run only while a change waits to be written (juce::Timer may be started from
    // any thread).
    startTimer (checkIntervalMs);
}

bool CardSettingsFile::saveIfNeeded()
{
    const juce::ScopedLock sl (lock);
    changed = false;

    if (! store.needsToBeSaved())
        return true;

    store.getFile().getParentDirectory().createDirectory();
    return store.save();
}

void CardSettingsFile::timerCallback()
{
    if (changed && juce::Time::getMillisecondCounter() - lastChange.load() >= static_cast<juce::uint32> (saveDelayMs))
        saveIfNeeded();

    if (! changed)
    {
        stopTimer();
        // A change made on another thread since the test above started the timer before this
        // stop: it runs again.
        if (changed)
            startTimer (checkIntervalMs);
    }
}

} // namespace velqa
