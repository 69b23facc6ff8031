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

    const juce::ScopedLock guard (lock);
    auto existing = std::find_if (pending.begin(), pending.end(), [property] (const auto& pair) { return pair.first == property; });
    if (existing != pending.end())
        existing->second = value;
    else
        pending.emplace_back (property, value);

    if (deferred)
        startTimer (1000);
    else
        flush();
    return true;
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
    const juce::ScopedLock guard (lock);
    return (int) pending.size();
}

bool CollectionTrackTagger::isWriteTagsEnabled() noexcept { return writeTagsEnabled; }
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
    const std::lock_guard<std::mutex> guard (cacheLock);
    taggerCache().clear();
}

void CollectionTrackTagger::timerCallback()
{
    const juce::ScopedLock guard (lock);
    stopTimer();
    flush();
}

void CollectionTrackTagger::flush()
{
    while (! pending.empty())
    {
        const auto pair = pending.back();
        pending.pop_back();
        writePair (pair.first, pair.second);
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
