#include "tracks-db/VideoTrackObserver.h"

#include "tracks-db/CollectionTrack.h"
#include "tracks-db/CollectionTracks.h"

#include "lube/types/IdSelection.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/VideoTrackLink.h"

#include <map>
#include <set>

namespace tracks_db
{

namespace ids = tracks::TrackPropertyIds;

namespace
{
// The observers waiting for a row of each id. Message thread only.
std::map<lube::Id, std::set<VideoTrackObserver*>>& waitingTable()
{
    static std::map<lube::Id, std::set<VideoTrackObserver*>> table;
    return table;
}

bool isQuitting()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->hasStopMessageBeenSent();
}
} // namespace

VideoTrackObserver::VideoTrackObserver (CollectionTrack& track) : owner (track) {}

VideoTrackObserver::~VideoTrackObserver()
{
    if (videoId.isValid() && ! isQuitting())
    {
        if (auto* rows = dynamic_cast<stuff::NodeRows*> (ownerRows()))
            rows->removeListener (this);
        detach();
    }
    else if (videoRow != nullptr)
    {
        videoRow->removeRowListener (this);
    }

    // The table must never keep a pointer to this observer, quitting or not.
    auto& table = waitingTable();
    if (const auto entry = table.find (videoId); entry != table.end())
    {
        entry->second.erase (this);
        if (entry->second.empty())
            table.erase (entry);
    }
    table.erase (owner.getId());
    videoRow = nullptr;
}

stuff::Rows* VideoTrackObserver::ownerRows() const
{
    return owner.getRows();
}

bool VideoTrackObserver::isWaiting() const
{
    const auto& table = waitingTable();
    const auto entry = table.find (videoId);
    return entry != table.end() && entry->second.count (const_cast<VideoTrackObserver*> (this)) != 0;
}

std::size_t VideoTrackObserver::getNumWaitingFor (lube::Id id)
{
    const auto& table = waitingTable();
    const auto entry = table.find (id);
    return entry != table.end() ? entry->second.size() : 0;
}

void VideoTrackObserver::attachWaiting()
{
    auto& table = waitingTable();
    const auto entry = table.find (owner.getId());
    if (entry == table.end())
        return;

    const auto waiting = entry->second;
    table.erase (entry);
    for (auto* observer : waiting)
        observer->observeRow (&owner);
}

void VideoTrackObserver::detach()
{
    auto& table = waitingTable();
    if (const auto entry = table.find (videoId); entry != table.end() && entry->second.count (this) != 0)
    {
        entry->second.erase (this);
        if (entry->second.empty())
            table.erase (entry);
    }
    else if (videoRow != nullptr)
    {
        videoRow->removeRowListener (this);
    }
    videoRow = nullptr;
}

void VideoTrackObserver::setVideoId (lube::Id id)
{
    const bool wasValid = videoId.isValid();
    if (wasValid)
        detach();

    videoId = id;

    if (auto* rows = dynamic_cast<stuff::NodeRows*> (ownerRows()))
    {
        if (id.isValid() && ! wasValid)
            rows->addListener (this);
        else if (! id.isValid() && wasValid)
            rows->removeListener (this);
    }

    if (! id.isValid())
        return;

    auto* rows = ownerRows();
    if (auto* track = rows != nullptr ? dynamic_cast<tracks::Track*> (rows->findRow (id)) : nullptr)
        observeRow (track);
    else
        waitingTable()[id].insert (this);
}

void VideoTrackObserver::observeRow (tracks::Track* track)
{
    if (videoRow != nullptr)
        videoRow->removeRowListener (this);
    videoRow = track;
    if (videoRow != nullptr)
        videoRow->addRowListener (this);
}

void VideoTrackObserver::rowsRemoved (stuff::Rows*, const lube::IdSelection& removed)
{
    if (! videoId.isValid() || ! removed.contains (videoId))
        return;

    // The first change re-targets this observer to no row.
    owner.doSetValue (ids::videoTrackId, lube::Value (std::int64_t (0)));
    owner.doSetValue (ids::videoTrackMeta, lube::Value (std::in_place_type<tracks::VideoTrackType>, juce::String()));
}

void VideoTrackObserver::rowPropertyChanged (stuff::Row*, lube::Id property, const lube::Value&)
{
    if (! videoId.isValid() || (property != ids::name && property != ids::artist && property != ids::fullpath))
        return;

    const auto old = owner.getValue (ids::videoTrackMeta).getString();
    auto* rows = ownerRows();
    auto* video = rows != nullptr ? rows->findRow (videoId) : nullptr;
    if (video == nullptr)
        return;

    double startOffset = 0.0, tempoRatio = 1.0;
    const int syncMode = tracks::readVideoTrackMeta (old, startOffset, tempoRatio);
    const auto link = tracks::writeVideoTrackMeta (video->getValue (ids::name).toString(), video->getValue (ids::artist).toString(),
                                                   video->getValue (ids::fullpath).toString(), syncMode, startOffset, tempoRatio);
    if (link != old)
        owner.doSetValue (ids::videoTrackMeta, lube::Value (std::in_place_type<tracks::VideoTrackType>, link));
}

} // namespace tracks_db
