#include "tracks/remote/RemoteArtwork.h"

#include "tracks/ArtworkObject.h"
#include "tracks/FileTrack.h"
#include "tracks/TrackPropertyIds.h"

#include "core/OutsideImage.h"
#include "core/WebFetch.h"
#include "lube/types/ObjectType.h"
#include "stuff/RowsWork.h"
#include "task/TaskTelltale.h"

namespace tracks
{

bool isFetchableArtworkAddress (const juce::String& address)
{
    const auto lower = address.trim().toLowerCase();
    return (lower.startsWith ("http://") || lower.startsWith ("https://")) && lower.length() > 8;
}

juce::Image fetchArtworkPicture (const juce::String& address)
{
    if (! isFetchableArtworkAddress (address))
        return {};

    core::WebRequest request;
    request.address = address.trim().toStdString();
    request.headers.push_back ("Content-Type: application/x-www-form-urlencoded");
    request.followRedirects = 3;
    request.maximumBytes = maximumArtworkBytes;
    request.connectTimeoutMs = artworkConnectTimeoutMs;

    const auto answer = core::fetchWebAnswer (request);
    if (! answer.has_value() || answer->body.empty() || answer->body.size() > maximumArtworkBytes)
        return {};

    core::ImageLimits limits;
    limits.maximumBytes = maximumArtworkBytes;
    return core::decodeOutsideImage (answer->body.data(), answer->body.size(), limits);
}

//==============================================================================
JUCE_IMPLEMENT_SINGLETON (RemoteArtworkCacher)

RemoteArtworkCacher::RemoteArtworkCacher() : lube::ValueCache (capacity, purgeCount) {}

RemoteArtworkCacher::~RemoteArtworkCacher() { clearSingletonInstance(); }

//==============================================================================
RemoteArtworkRetrievalTask::RemoteArtworkRetrievalTask (const juce::String& trackLocation, const juce::String& address)
    : task::Task ("Remote Track Artwork Retrieval"), location (trackLocation), artworkUrl (address)
{
}

bool RemoteArtworkRetrievalTask::launch()
{
    if (! shouldContinue())
        return false;

    if (artworkUrl.isEmpty())
        return true;

    const auto picture = fetchArtworkPicture (artworkUrl);

    if (! picture.isValid())
        return shouldContinue();

    const auto artwork = makeArtworkThumbnail (picture);

    if (! shouldContinue())
        return false;

    setProperty (lube::Id (1), lube::Value (std::in_place_type<lube::ObjectRefType<ArtworkObject>>, artwork), true);
    return true;
}

//==============================================================================
JUCE_IMPLEMENT_SINGLETON (RemoteArtworkRetriever)

RemoteArtworkRetriever::RemoteArtworkRetriever()
    : placeholder (std::in_place_type<lube::ObjectRefType<ArtworkObject>>, core::Ref<ArtworkObject> (new ArtworkObject()))
{
}

RemoteArtworkRetriever::~RemoteArtworkRetriever()
{
    stopAllTasks();
    clearSingletonInstance();
}

task::Task* RemoteArtworkRetriever::createTask (const core::Ref<RemoteTrack>& track)
{
    const auto location = track->getValue (TrackPropertyIds::fullpath).toString();

    if (! location.startsWith ("remote-track://"))
        return nullptr;

    return new RemoteArtworkRetrievalTask (location, track->getValue (TrackPropertyIds::artworkUrl).toString());
}

void RemoteArtworkRetriever::attachTask (const core::Ref<RemoteTrack>& track, const core::Ref<task::AsyncThreadedTask>& retrieval)
{
    track->setPendingArtworkTask (retrieval);
}

void RemoteArtworkRetriever::request (const core::Ref<RemoteTrack>& track)
{
    if (track == nullptr || hasTask (track))
        return;

    std::unique_ptr<task::Task> retrieval (createTask (track));

    if (retrieval == nullptr)
        return;

    auto* manager = taskManager != nullptr ? taskManager : stuff::getWorkTaskManager();

    if (manager == nullptr)
        return;

    const auto created = task::AsyncTaskOwner<RemoteTrack>::createTask (track, retrieval.release(), 1.0f, 1);
    attachTask (track, created);
    created->start (manager);
}

} // namespace tracks
