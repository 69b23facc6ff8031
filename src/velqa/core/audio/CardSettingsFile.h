#pragma once

#include "settings/SettingsStore.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace velqa
{

/** The remembered settings of one of the maker's sound cards: a settings file in the "Brelvox"
    folder of the user's configuration folder, named after the card ("Y-TRAK44.settings").

    Keys are compared without regard to case. The file is read through the settings store's
    checked reader; numbers are read back with the checked number readers, and a missing or
    unreadable value answers the caller's default. A change is written two seconds after the
    last one (beside the file, then renamed over it), and whatever is still unwritten when the
    object goes.

    Reading and writing values: any thread (one lock); a change starts the saving timer, which
    stops once everything is written. Construction, destruction and the timer's callback:
    message thread. Not copyable. */
class CardSettingsFile : private juce::Timer
{
public:
    explicit CardSettingsFile (const juce::File& file);
    ~CardSettingsFile() override;

    /** "<folder>/<display name without spaces>.settings". */
    static juce::File fileFor (const juce::String& displayName);

    /** The folder of the cards' files: "Brelvox" in the user's configuration folder, unless
        another one was set (tests set a temporary one). */
    static juce::File getFolder();
    static void setFolder (const juce::File& folder);

    juce::String getText (const juce::String& key, const juce::String& fallback) const;
    int getInt (const juce::String& key, int fallback) const;
    double getDouble (const juce::String& key, double fallback) const;
    bool getBool (const juce::String& key, bool fallback) const;

    void setText (const juce::String& key, const juce::String& value);
    void setInt (const juce::String& key, int value) { setText (key, juce::String (value)); }
    void setDouble (const juce::String& key, double value) { setText (key, juce::String (value)); }
    void setBool (const juce::String& key, bool value) { setText (key, value ? "1" : "0"); }

    /** Writes now when something changed; whether the file holds every value. */
    bool saveIfNeeded();

    const juce::File& getFile() const noexcept { return store.getFile(); }

    /** How long after the last change the file is written. */
    static constexpr int saveDelayMs = 2000;

private:
    void timerCallback() override;
    juce::String findKey (const juce::String& key) const;

    juce::CriticalSection lock;
    mutable settings::SettingsStore store;
    std::atomic<juce::uint32> lastChange { 0 };
    std::atomic<bool> changed { false };

    JUCE_DECLARE_NON_COPYABLE (CardSettingsFile)
};

/** A channel set as base-2 digits, lowest channel rightmost, at least one digit ("0" when
    empty). */
juce::String channelsToText (const juce::BigInteger& channels);

/** The set that base-2 digits name; characters other than 0 and 1 give an empty set. */
juce::BigInteger channelsFromText (const juce::String& digits);

} // namespace velqa
