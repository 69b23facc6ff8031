#pragma once

#include "core/Notifier.h"

#include <juce_events/juce_events.h>

namespace tracks
{

class ReferenceKey;

/** Hears that the reference key was set. */
class ReferenceKeyListener
{
public:
    virtual ~ReferenceKeyListener() = default;
    virtual void referenceKeyChanged (ReferenceKey* reference, const juce::String& key) = 0;
};

/** The key every other key is compared with for harmonic mixing, normally that of the playing
    track: the browser marks the keys that mix well with it, and the decks find by how many
    semitones to shift a track to meet it.

    Keys are compared as codes ("8A"); a musical name, alternative code or sharp name is turned
    into its code first. The keys that mix well with a key are the key itself, its neighbours
    on the wheel (one number up and down, same letter) and its relative (same number, other
    letter).

    One instance, created on first use under a lock and deleted at shutdown. Message thread. */
class ReferenceKey : public core::Notifier<ReferenceKey, ReferenceKeyListener>, public juce::DeletedAtShutdown
{
public:
    ReferenceKey();
    ~ReferenceKey() override;

    JUCE_DECLARE_SINGLETON (ReferenceKey, true)

    /** Turns a key into its code: true when the text is a code (left as it is) or another name
        of a key (replaced by its code); false, text unchanged, otherwise. */
    static bool normaliseKey (juce::String& key);

    /** The code, the next and previous number with the same letter (12 and 1 are neighbours) and
        the same number with the other letter; empty for a text that is no key. */
    static juce::StringArray getCompatibleKeys (const juce::String& key);

    /** The shift in semitones (-6 to +6) that brings the key nearest to a key compatible with
        the other key, among those of its own mode; 0 when it already is compatible, when no
        compatible key has its mode, or when either text is no key. */
    static int getKeyShift (const juce::String& key, const juce::String& otherKey);

    /** Whether the key mixes well with the reference key. */
    bool isCompatible (const juce::String& key) const;

    /** Stores the text and the keys compatible with it (none when it is no key), then tells the
        listeners, also when nothing changed. */
    void setKey (const juce::String& key);

    const juce::String& getKey() const noexcept { return referenceKey; }
    const juce::StringArray& getCompatibleKeys() const noexcept { return compatibleKeys; }

private:
    juce::String referenceKey;
    juce::StringArray compatibleKeys;

    JUCE_DECLARE_NON_COPYABLE (ReferenceKey)
};

} // namespace tracks
