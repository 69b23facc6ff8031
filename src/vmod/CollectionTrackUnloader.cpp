#include "vmod/Player.h"

#include "tracks-db/CollectionTrack.h"
#include "vmod/AutoPlayController.h"
#include "vmod/CollectionInputPort.h"

namespace vmod
{

CollectionTrackUnloader::CollectionTrackUnloader (TrackHolder* holderToAsk) : holder (holderToAsk)
{
    addPort (trackInput);

    if (trackInput.getValue() != nullptr)
        takeTrack();
}

CollectionTrackUnloader::~CollectionTrackUnloader()
{
    removePort (trackInput);
    detach();
    held = nullptr;
}

void CollectionTrackUnloader::setPort (pipes::RefConnectionPort<core::Ref<tracks::Track>>* portToFollow, TrackHolder* holderToAsk)
{
    holder = holderToAsk;

    if (portToFollow == nullptr)
        trackInput.disconnect();
    else
        trackInput.connectTo (*portToFollow, true);
}

juce::String CollectionTrackUnloader::getName() const { return "CollectionTrackUnloader"; }

void CollectionTrackUnloader::portsChanged()
{
    if (hasChanged (&trackInput))
        takeTrack();
}

void CollectionTrackUnloader::takeTrack()
{
    auto track = trackInput.getValue();

    if (track == held)
        return;

    held = track;

    // The collection is followed lazily: only a change of track attaches to the open one.
    const auto& hooks = getCollectionInputHooks();
    auto* input = hooks.get != nullptr ? hooks.get() : nullptr;
    const auto open = input != nullptr ? input->getValue() : core::Ref<tracks_db::Collection>();

    if (open.get() == observed)
        return;

    detach();

    // A collection that never opened tells nobody when it goes.
    if (open == nullptr || open->getFile() == juce::File())
        return;

    observed = open.get();
    observed->addListener (this);
    observedRows = observed->getMusicRows();

    if (observedRows != nullptr)
        observedRows->addListener (this);
}

void CollectionTrackUnloader::detach()
{
    if (observed != nullptr)
        observed->removeListener (this);

    if (observedRows != nullptr)
        observedRows->removeListener (this);

    observed = nullptr;
    observedRows = nullptr;
}

void CollectionTrackUnloader::rowsRemoved (stuff::Rows*, const lube::IdSelection& removed)
{
    if (held == nullptr)
        return;

    auto* track = dynamic_cast<tracks_db::CollectionTrack*> (held->getSourceTrack());

    if (track == nullptr)
        return;

    const auto id = track->getId();

    for (int n = 0; n < removed.size(); ++n)
        if (removed.getId (n) == id)
        {
            if (holder != nullptr)
                holder->releaseTrack();
            return;
        }
}

void CollectionTrackUnloader::collectionClosing (tracks_db::Collection*)
{
    // Never made for this: only a running automatic playback is stopped.
    if (auto* autoPlay = AutoPlayController::getInstanceWithoutCreating())
        autoPlay->stop();

    if (holder != nullptr)
        holder->releaseTrack();
}

void CollectionTrackUnloader::collectionClosed (tracks_db::Collection*)
{
    // The collection is gone and dropped its listeners; its Music rows may outlive it.
    observed = nullptr;

    if (observedRows != nullptr)
        observedRows->removeListener (this);

    observedRows = nullptr;
}

} // namespace vmod
