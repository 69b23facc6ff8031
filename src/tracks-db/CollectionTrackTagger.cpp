#include "tracks-db/CollectionTrackTagger.h"

#include "tracks-db/TrackAvailability.h"
#include "tracks-db/TracksDbSettingsProvider.h"

#include "core/Cache.h"
#include "settings/SettingsListener.h"
#include "settings/SettingsManager.h"
#include "tracks/KeyType.h"
#include "tracks/MediaFileInfo.h"
#include "tracks/TrackPropertyIds.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace tracks_db
{

namespace
{
std::atomic<bool> writeTagsEnabled { false };
std::atomic<bool> convertKeyNotation { false };

bool readFlag (settings::SettingsManager& store, int key, bool fallback)
{
    return store.hasProperty (key) ? store.getProperty (key).getBool() : fallback;
}

// Keeps the two flags current with the store's settings.
class CollectionTrackTaggerSettingsListener : public settings::SettingsListener
{
public:
    void follow (settings::SettingsManager* newStore)
    {
        if (newStore == store)
            return;
        if (store != nullptr)
            store->removeListener (this);
        store = newStore;
        if (store == nullptr)
        {
            // Without settings nothing is written.
            writeTagsEnabled = false;
            convertKeyNotation = false;
            return;
        }
        store->addListener (this);
        readBoth();
    }

    void settingChanged (settings::SettingsManager*, int key) override
    {
        if (key == TracksDbSettingsProvider::writeInFilesTags || key == tracks::KeyType::keyNotationSetting)
            readBoth();
    }

private:
    void readBoth()
    {
        writeTagsEnabled = readFlag (*store, TracksDbSettingsProvider::writeInFilesTags, true);
        convertKeyNotation = store->hasProperty (tracks::KeyType::keyNotationSetting)
                             && store->getProperty (tracks::KeyType::keyNotationSetting).getInt() == 1;
    }

    settings::SettingsManager* store = nullptr;
};

CollectionTrackTaggerSettingsListener& settingsListener()
{
    static CollectionTrackTaggerSettingsListener listener;
    return listener;
}

std::mutex cacheLock;
core::Cache<lube::Id, core::Ref<CollectionTrackTagger>>& taggerCache()
{
    static core::Cache<lube::Id, core::Ref<CollectionTrackTagger>> cache (10, 1);
    return cache;
}
} // namespace

//==============================================================================
/** Writes the deferred tags that fall due, one tagger after another in the order they fell due,
    so that the message thread never waits for a file (rewriting a large file whose tags outgrew
    their padding takes far longer than a frame). Holds each tagger until it was written. */
class CollectionTrackTagger::Writer : private juce::Thread
{
public:
    Writer() : juce::Thread ("Tag Writer") {}

    ~Writer() override
    {
        signalThreadShouldExit();
        wake.signal();
        waitForThreadToExit (-1);

        // What was still waiting is written now (the program is ending).
        for (auto& tagger : queue)
            tagger->flushPending();
        queue.clear();
    }

    static Writer& get()
    {
        static Writer writer;
        return writer;
    }

    void post (CollectionTrackTagger& tagger)
    {
        {
            const std::lock_guard<std::mutex> guard (queueLock);
            queue.emplace_back (&tagger);
            ++unfinished;
        }

        if (! isThreadRunning())
            startThread (juce::Thread::Priority::background);

        wake.signal();
    }

    /** Waits until everything posted so far has been written. */
    void drain()
    {
        while (true)
        {
            {
                const std::lock_guard<std::mutex> guard (queueLock);
                if (unfinished == 0)
                    return;
            }
            if (! isThreadRunning())
                return;
            juce::Thread::sleep (2);
        }
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            core::Ref<CollectionTrackTagger> next;
            {
                const std::lock_guard<std::mutex> guard (queueLock);
                if (! queue.empty())
                {
                    next = std::move (queue.front());
                    queue.pop_front();
                }
            }

            if (next == nullptr)
            {
                wake.wait (-1);
                continue;
            }

            next->flushPending();
            // The last holder may be this thread: the tagger then goes here, writing nothing more.
            next = nullptr;

            const std::lock_guard<std::mutex> guard (queueLock);
            --unfinished;
        }
    }

    std::mutex queueLock;
    std::deque<core::Ref<CollectionTrackTagger>> queue;
    int unfinished = 0;
    juce::WaitableEvent wake;
};

CollectionTrackTagger::CollectionTrackTagger (const juce::File& mediaFile) : file (mediaFile)
{
    disabled = ! isMediaFileAvailable (file.getFullPathName());
    if (disabled)
        return;

    fileTagger = std::make_unique<tracks::MediaFileInfo> (file.getFullPathName(), false);
    fileTagger->setWriteThrough (true);
}

CollectionTrackTagger::~CollectionTrackTagger()
{
    const juce::ScopedLock guard (lock);
    stopTimer();
    flush();
    fileTagger.reset();
}

bool CollectionTrackTagger::writeTag (lube::Id property, const lube::Value& value, bool deferred)
{
    if (disabled || ! isWriteTagsEnabled())
        return false;

    {
        const juce::ScopedLock guard (pendingLock);
        auto existing = std::find_if (pending.begin(), pending.end(), [property] (const auto& pair) { return pair.first == property; });
        if (existing != pending.end())
            existing->second = value;
        else
            pending.emplace_back (property, value);
    }

    if (deferred)
        startTimer (1000);
    else
        flushPending();
    return true;
}

void CollectionTrackTagger::flushPending()
{
    const juce::ScopedLock guard (lock);
    flush();
}

bool CollectionTrackTagger::writeAllTags (const tracks::PropertyMap& values)
{
    if (disabled)
        return false;

    const juce::ScopedLock guard (lock);
    return fileTagger != nullptr && fileTagger->setValues (values);
}

bool CollectionTrackTagger::canWrite (lube::Id property)
{
    if (disabled)
        return false;

    const juce::ScopedLock guard (lock);
    return fileTagger != nullptr && fileTagger->canWrite (property);
}

bool CollectionTrackTagger::canWriteForFile (const juce::File& mediaFile, lube::Id property)
{
    return tracks::MediaFileInfo::canWriteFile (mediaFile.getFullPathName(), property);
}

int CollectionTrackTagger::getNumPending() const
{
    const juce::ScopedLock guard (pendingLock);
    return (int) pending.size() + writing;
}

namespace
{
std::atomic<int> suppressions { 0 };
} // namespace

bool CollectionTrackTagger::isWriteTagsEnabled() noexcept { return writeTagsEnabled && suppressions.load() == 0; }

CollectionTrackTagger::ScopedSuppression::ScopedSuppression() { ++suppressions; }
CollectionTrackTagger::ScopedSuppression::~ScopedSuppression() { --suppressions; }
bool CollectionTrackTagger::isConvertingKeyNotation() noexcept { return convertKeyNotation; }

void CollectionTrackTagger::startListening (settings::SettingsManager& store) { settingsListener().follow (&store); }
void CollectionTrackTagger::stopListening() { settingsListener().follow (nullptr); }

core::Ref<CollectionTrackTagger> CollectionTrackTagger::getTaggerFor (lube::Id trackId, const juce::File& mediaFile)
{
    core::Ref<CollectionTrackTagger> released;
    core::Ref<CollectionTrackTagger> tagger;
    {
        const std::lock_guard<std::mutex> guard (cacheLock);
        auto& cache = taggerCache();
        if (const auto* cached = cache.get (trackId); cached != nullptr && (*cached)->getFile() == mediaFile)
            return *cached;

        if (const auto* cached = cache.get (trackId))
            released = *cached;
        tagger = new CollectionTrackTagger (mediaFile);
        cache.set (trackId, tagger);
    }
    // A replaced tagger writes what it holds outside the cache's lock.
    released = nullptr;
    return tagger;
}

void CollectionTrackTagger::clearCache()
{
    {
        const std::lock_guard<std::mutex> guard (cacheLock);
        taggerCache().clear();
    }
    Writer::get().drain();
}

void CollectionTrackTagger::timerCallback()
{
    stopTimer();
    Writer::get().post (*this);
}

void CollectionTrackTagger::flush()
{
    for (;;)
    {
        std::pair<lube::Id, lube::Value> pair;
        {
            const juce::ScopedLock guard (pendingLock);
            if (pending.empty())
                return;
            pair = pending.back();
            pending.pop_back();
            ++writing;
        }

        writePair (pair.first, pair.second);

        const juce::ScopedLock guard (pendingLock);
        --writing;
    }
}

void CollectionTrackTagger::writePair (lube::Id property, const lube::Value& value)
{
    if (fileTagger == nullptr)
        return;

    auto& tags = *fileTagger;
    switch ((int) property.getValue())
    {
        case 2: tags.setTitle (value.toString()); break;
        case 3: tags.setArtist (value.toString()); break;
        case 4: tags.setAlbum (value.toString()); break;
        case 5: tags.setGenre (value.toString()); break;
        case 6: tags.setComment (value.toString()); break;
        case 7: tags.setYear ((int) value.toDouble()); break;
        case 8: tags.setRating ((int) value.toDouble()); break;
        case 9: tags.setPlayCount ((int) value.toDouble()); break;
        case 10: tags.setBpm (value.toDouble()); break;
        case 11: tags.setTrackNumber ((int) value.toDouble()); break;
        case 12: tags.setRemixer (value.toString()); break;
        case 13: tags.setProducer (value.toString()); break;
        case 14: tags.setLabel (value.toString()); break;
        case 15:
        {
            const auto key = value.getString();
            // Codes when the user reads keys as codes; a text no table knows is written empty.
            tags.setKey (isConvertingKeyNotation() ? tracks::KeyType::getDisplayText (key, 1) : key);
            break;
        }
        case 16: tags.setGain ((float) value.toDouble()); break;
        case 17: tags.setGrouping (value.toString()); break;
        case 29: tags.setAlbumArtist (value.toString()); break;
        case 30: tags.setDisc ((std::int16_t) value.toDouble()); break;
        case 31: tags.setMixName (value.toString()); break;
        case 32: tags.setOriginalArtist (value.toString()); break;
        default: break;
    }
}

} // namespace tracks_db
