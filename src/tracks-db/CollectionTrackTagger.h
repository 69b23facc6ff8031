#pragma once

#include "core/Ref.h"
#include "core/RefCounted.h"
#include "lube/Id.h"
#include "lube/Value.h"
#include "tracks/MediaTagger.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <utility>
#include <vector>

namespace settings
{
class SettingsManager;
}

namespace tracks
{
class MediaFileInfo;
}

namespace tracks_db
{

/** Writes a collection track's edits into the tags of its media file when the setting "Write
    in files tags" is on. Pending writes are kept one per property and written after a second
    of quiet (deferred, message thread) or at once (worker threads), the most recent first;
    a per-tagger lock serialises every access to the file. The deferred writes are made on the
    program's tag-writing thread, so that the message thread never waits for a file.

    A tagger made for a file that was not there stays disabled: it writes and queues nothing.
    Deleting a tagger writes what is still pending. */
class CollectionTrackTagger : private juce::Timer, public core::RefCounted
{
public:
    explicit CollectionTrackTagger (const juce::File& file);
    ~CollectionTrackTagger() override;

    /** Queues the value of the property (replacing a pending one) and writes after a second
        (deferred) or now. False, queuing nothing, when disabled or when writing is off. */
    bool writeTag (lube::Id property, const lube::Value& value, bool deferred);
    /** Writes every tag of the map at once; false when disabled or the file refused. */
    bool writeAllTags (const tracks::PropertyMap& values);
    /** Whether the file's format stores the property; false when disabled. */
    bool canWrite (lube::Id property);
    /** The same for a file without a tagger. */
    static bool canWriteForFile (const juce::File& file, lube::Id property);

    bool isDisabled() const noexcept { return disabled; }
    const juce::File& getFile() const noexcept { return file; }
    /** How many properties wait to be written or are being written. */
    int getNumPending() const;

    /** The setting "Write in files tags" (0x5001), unless a suppression lives. */
    static bool isWriteTagsEnabled() noexcept;

    /** While one lives, no tagger writes or queues anything, whatever the setting says; the
        setting itself stays as the user set it. Takes effect at once on every thread (a
        change of the setting made off the message thread would wait for its queue). Nests. */
    class ScopedSuppression
    {
    public:
        ScopedSuppression();
        ~ScopedSuppression();
        JUCE_DECLARE_NON_COPYABLE (ScopedSuppression)
    };
    /** Whether keys are written as codes (the setting "Key Notation" (0x3000) is 1). */
    static bool isConvertingKeyNotation() noexcept;
    /** Follows the two settings of the store from now on, reading them at once; a second call
        with the same store does nothing. Message thread. */
    static void startListening (settings::SettingsManager& store);
    /** Forgets the store (its teardown); tag writing is off until a store is followed again. */
    static void stopListening();

    /** The tagger of a track's file from the program's cache of ten (a new one when none is
        cached or the track's file changed). Any thread. */
    static core::Ref<CollectionTrackTagger> getTaggerFor (lube::Id trackId, const juce::File& file);
    /** Empties the cache; taggers no longer used write what they hold, and the deferred writes
        that fell due are finished. */
    static void clearCache();

protected:
    /** Hands one value to the file's tagger (a property it does not keep is dropped). Under
        the lock. */
    virtual void writePair (lube::Id property, const lube::Value& value);

private:
    class Writer;

    /** Hands the pending writes to the tag-writing thread. */
    void timerCallback() override;
    /** Writes the pending pairs under the lock. */
    void flushPending();
    /** Writes the pending pairs, the last added first. Under the lock. */
    void flush();

    std::vector<std::pair<lube::Id, lube::Value>> pending; // guarded by pendingLock
    int writing = 0;                                       // guarded by pendingLock
    std::unique_ptr<tracks::MediaFileInfo> fileTagger;
    bool disabled = true;
    juce::File file;
    // The file's lock, held while the file is written, and the short lock of the pending pairs
    // (an edit queues its value without waiting for a write in progress).
    mutable juce::CriticalSection lock;
    mutable juce::CriticalSection pendingLock;

    JUCE_DECLARE_NON_COPYABLE (CollectionTrackTagger)
};

} // namespace tracks_db
