#pragma once

#include "tracks/remote/RemoteTracks.h"

#include "lube/ValueCache.h"
#include "task/AsyncTaskOwner.h"
#include "task/Task.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

namespace tracks
{

/** The picture behind an artwork address of a web server (http or https only): downloaded with
    at most 5 MB and 10 s to connect, decoded as PNG or JPEG only through the checked decoder
    (sides of at most 8192 pixels); a null picture otherwise. The one download path of artwork
    addresses (the collection's remote tracks use it too). Blocks: worker threads only. */
juce::Image fetchArtworkPicture (const juce::String& address);

/** Whether an artwork address may be fetched: http or https only. */
bool isFetchableArtworkAddress (const juce::String& address);

constexpr std::size_t maximumArtworkBytes = 5 * 1024 * 1024;
constexpr int artworkConnectTimeoutMs = 10000;

/** The remote tracks' artwork by row id: at most 100 pictures, the 50 oldest dropped when a
    101st is stored. Made on first use, deleted at shutdown. Message thread. */
class RemoteArtworkCacher : public lube::ValueCache, public juce::DeletedAtShutdown
{
public:
    static constexpr std::size_t capacity = 100, purgeCount = 50;

    RemoteArtworkCacher();
    ~RemoteArtworkCacher() override;

    JUCE_DECLARE_SINGLETON (RemoteArtworkCacher, false)
};

/** Downloads one remote track's artwork and scales it to fit 100 x 100; its result is property
    1, an artwork object. Runs on the program's task pool. */
class RemoteArtworkRetrievalTask : public task::Task
{
public:
    RemoteArtworkRetrievalTask (const juce::String& location, const juce::String& artworkUrl);

    bool launch() override;

private:
    const juce::String location, artworkUrl;
};

/** Starts and tracks the remote tracks' artwork downloads: at most one per track. Reads come
    from painting: only cache look-ups happen on the message thread. Made on first use, deleted
    at shutdown. Message thread. */
class RemoteArtworkRetriever : public task::AsyncTaskOwner<RemoteTrack>, public juce::DeletedAtShutdown
{
public:
    RemoteArtworkRetriever();
    ~RemoteArtworkRetriever() override;

    /** Starts a retrieval for the track unless one runs (or the track is not remote). */
    void request (const core::Ref<RemoteTrack>& track);

    /** What a track without artwork shows: an empty artwork object. */
    const lube::Value& getPlaceholder() const noexcept { return placeholder; }

    /** A retrieval of the track's location and artwork address; null for a track that is not
        remote. */
    task::Task* createTask (const core::Ref<RemoteTrack>& track);

    /** The track keeps and listens to its retrieval. */
    void attachTask (const core::Ref<RemoteTrack>& track, const core::Ref<task::AsyncThreadedTask>& retrieval);

    /** The manager the retrievals run on (null: the program's work manager). */
    void setTaskManager (task::TaskManager* manager) noexcept { taskManager = manager; }

    JUCE_DECLARE_SINGLETON (RemoteArtworkRetriever, false)

private:
    lube::Value placeholder;
    task::TaskManager* taskManager = nullptr;
};

} // namespace tracks
