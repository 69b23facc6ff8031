#include "tracks-db/CurrentSelection.h"

#include "lube/ProgramWideInstance.h"
#include "lube/types/ObjectType.h"
#include "stuff/Row.h"
#include "stuff/Rows.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"

#include <algorithm>

namespace tracks_db
{

namespace
{
lube::ProgramWideInstance<CurrentSelection, true> currentSelection;
} // namespace

CurrentSelection* CurrentSelection::getInstance() { return currentSelection.get(); }
CurrentSelection* CurrentSelection::getInstanceWithoutCreating() { return currentSelection.getExisting(); }
void CurrentSelection::deleteInstance() { currentSelection.destroy(); }

CurrentSelection::CurrentSelection() { addPort (rowsPort); }

CurrentSelection::~CurrentSelection()
{
    removePort (rowsPort);
    rowsPort.disconnect();
}

void CurrentSelection::addListener (CurrentSelectionListener* listener)
{
    if (listener != nullptr)
        listeners.push_back (listener);
}

void CurrentSelection::removeListener (CurrentSelectionListener* listener)
{
    if (const auto found = std::find (listeners.begin(), listeners.end(), listener); found != listeners.end())
        listeners.erase (found);
}

void CurrentSelection::portsChanged()
{
    auto rows = rowsPort.getValue();
    {
        const juce::ScopedLock guard (lock);
        heldRows = rows;
    }
    if (! listeners.empty())
        postMessage (new juce::Message());
}

void CurrentSelection::handleMessage (const juce::Message&)
{
    lube::Id id;
    {
        const juce::ScopedLock guard (lock);
        auto* row = heldRows != nullptr && heldRows->getSize() == 1 ? heldRows->getRow (0) : nullptr;
        if (row == nullptr)
            return;
        id = row->getId();
    }

    if (id == lastTrackId)
        return;

    lastTrackId = id;
    // A copy: a listener may leave while it is told.
    const auto told = listeners;
    for (auto* listener : told)
        if (std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->selectionChanged();
}

core::Ref<tracks::ArtworkObject> CurrentSelection::getArtwork() const
{
    const juce::ScopedLock guard (lock);
    auto* row = heldRows != nullptr && heldRows->getSize() == 1 ? heldRows->getRow (0) : nullptr;
    auto* track = dynamic_cast<tracks::Track*> (row);
    auto* collectionTrack = track != nullptr ? dynamic_cast<CollectionTrack*> (track->getSourceTrack()) : nullptr;
    if (collectionTrack != nullptr)
    {
        const auto artwork = collectionTrack->getValue (tracks::TrackPropertyIds::artwork).getObjectRef<tracks::ArtworkObject>();
        if (artwork != nullptr && artwork->getImage().isValid())
            return artwork;
    }
    return core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject());
}

} // namespace tracks_db
