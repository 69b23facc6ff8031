#include "tracks/Track.h"

// The analysis result is reference counted: the hook hands out a held reference.
#include "tracks-db/AnalysisResult.h"

#include "tracks/CueLoops.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackStatusType.h"


namespace tracks
{

Track::Track (stuff::Rows* owner)
    : stuff::Row (owner), statusValue (std::in_place_type<TrackStatusType>, TrackStatus())
{
}

Track::~Track() = default;

std::uint32_t Track::getRowFlags() const
{
    auto flags = stuff::Row::getRowFlags() | 0x80u;

    if (getStatus().contains (TrackStatusItem::missingKind))
        flags |= 0x4000u;

    return flags;
}

bool isVideoMedia (const Track& track)
{
    return track.getValue (TrackPropertyIds::mediaType).getInt32() == 1;
}

core::Ref<tracks_db::AnalysisResult> Track::getAnalysisResult (bool)
{
    return {};
}

bool Track::getBeatInfo (double, double&, double&, int&) const
{
    return false;
}

void Track::updateAnalysis (tracks_db::AnalysisResult*, bool)
{
}

core::Ref<CueLoops> Track::getCueLoops() const
{
    return {};
}

void Track::setCueLoops (const CueLoops&)
{
}

bool Track::hasAnalysis() const
{
    return getAnalysisFile().exists();
}

juce::File Track::getAnalysisFile() const
{
    return {};
}

void Track::setArtwork (const lube::Value&)
{
}

juce::File Track::getFile() const
{
    const auto& value = getValue (TrackPropertyIds::fullpath);
    const auto path = value.isDefined() ? value.toString() : juce::String();

    // A relative text would be taken relative to whatever folder the program runs in.
    if (path.isEmpty() || path.startsWith ("remote-track://") || ! juce::File::isAbsolutePath (path))
        return {};

    return juce::File (path);
}

void Track::getArtwork (lube::Value& artwork) const
{
    const auto* source = getSourceTrack();
    juce::ignoreUnused (source->getValue (TrackPropertyIds::artworkStatus));
    artwork = source->getValue (TrackPropertyIds::artwork);
}

//==============================================================================
TrackStatus Track::getStatus() const
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    return TrackStatusType::statusOf (statusValue.getData());
}

bool Track::storeStatus (const TrackStatus& status, bool testEquality)
{
    const std::lock_guard<std::recursive_mutex> guard (lock);

    if (testEquality && TrackStatusType::statusOf (statusValue.getData()) == status)
        return false;

    statusValue.set<TrackStatusType> (status);
    queueAnnouncement();
    return true;
}

void Track::queueAnnouncement()
{
    // Listeners get a copy taken with the change itself: another thread may store the next
    // status before this one is announced, and each change is announced with its own status.
    const std::lock_guard<std::mutex> guard (announcementLock);
    announcements.push_back (statusValue);
}

void Track::announceStatus()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    // Row listeners (views, the collection) are message-thread objects, and the listener list
    // is not locked.
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        deliverAnnouncements();
    else
        statusRelay.triggerAsyncUpdate();
}

void Track::deliverAnnouncements()
{
    // Without a message manager there is no message thread to deliver on: the callers'
    // threads take turns, so that the listener list is never walked twice at once.
    const std::lock_guard<std::recursive_mutex> delivering (deliveryLock);
    std::vector<lube::Value> due;

    {
        const std::lock_guard<std::mutex> guard (announcementLock);
        std::swap (due, announcements);
    }

    for (const auto& status : due)
        notifyValueChanged (TrackPropertyIds::status, status);
}

void Track::setStatus (const TrackStatus& status)
{
    if (storeStatus (status, true))
        announceStatus();
}

void Track::setStatusValue (std::int32_t kind, float value)
{
    bool stored = false;

    {
        // The whole read-change-store under the lock, or two threads lose each other's change.
        const std::lock_guard<std::recursive_mutex> guard (lock);
        auto status = getStatus();
        status.addItem (kind, value);
        stored = storeStatus (status, true);
    }

    if (stored)
        announceStatus();
}

void Track::clearStatusFlag (std::int32_t kind)
{
    bool stored = false;

    {
        const std::lock_guard<std::recursive_mutex> guard (lock);
        auto status = getStatus();
        status.removeItem (kind);
        stored = storeStatus (status, true);
    }

    if (stored)
        announceStatus();
}

void Track::updateStatusFlagValue (std::int32_t kind, float value)
{
    {
        const std::lock_guard<std::recursive_mutex> guard (lock);
        auto status = getStatus();
        const auto item = status.getItem (kind);

        if (item == nullptr)
            return;

        item->setValue (value);
        storeStatus (status, false);
    }

    announceStatus();
}

void Track::refreshStatusFromSource()
{
    // The source's status is read before this track's lock is taken, so that the two locks
    // are never held together.
    const auto sourceStatus = getSourceTrack()->getStatus();

    {
        const std::lock_guard<std::recursive_mutex> guard (lock);
        auto status = getStatus();

        if (auto* factory = TrackStatusFactory::getInstanceWithoutCreating())
            factory->copyInheritedItems (sourceStatus, status);

        storeStatus (status, false);
    }

    announceStatus();
}

} // namespace tracks
