#include "tracks-db/CurrentSelection.h"

#include "lube/types/ObjectType.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks/TrackPropertyIds.h"

#include <algorithm>
#include <memory>

namespace tracks_db
{

namespace
{
juce::CriticalSection& instanceLock()
{
    static juce::CriticalSection lock;
    return lock;
}

std::unique_ptr<CurrentSelection>& instance()
{
    static std::unique_ptr<CurrentSelection> selection;
    return selection;
}

/** The message a rows change posts, so that the listeners hear of it on the message thread. */
struct RowsChanged : juce::Message
{
};
} // namespace

CurrentSelection::CurrentSelection()
{
    addPort (rowsPort);
}

CurrentSelection::~CurrentSelection()
{
    removePort (rowsPort);
}

CurrentSelection* CurrentSelection::getInstance()
{
    const juce::ScopedLock sl (instanceLock());

    if (instance() == nullptr)
        instance() = std::make_unique<CurrentSelection>();

    return instance().get();
}

CurrentSelection* CurrentSelection::getInstanceWithoutCreating()
{
    const juce::ScopedLock sl (instanceLock());
    return instance().get();
}

void CurrentSelection::deleteInstance()
{
    std::unique_ptr<CurrentSelection> leaving;
    {
        const juce::ScopedLock sl (instanceLock());
        leaving = std::move (instance());
    }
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
    if (! hasChanged (&rowsPort))
        return;

    const auto rows = rowsPort.getValue();
    {
        const juce::ScopedLock sl (lock);
        heldRows = rows;
    }

    if (! listeners.empty())
        postMessage (new RowsChanged());
}

void CurrentSelection::handleMessage (const juce::Message&)
{
    lube::Id single;
    {
        const juce::ScopedLock sl (lock);

        if (heldRows == nullptr || heldRows->getSize() != 1 || heldRows->getRow (0) == nullptr)
            return;

        single = heldRows->getRow (0)->getId();
    }

    if (single == lastTrackId)
        return;

    lastTrackId = single;
    const auto told = listeners;

    for (auto* listener : told)
        listener->selectionChanged();
}

core::Ref<tracks::ArtworkObject> CurrentSelection::getArtwork() const
{
    {
        const juce::ScopedLock sl (lock);

        if (heldRows != nullptr && heldRows->getSize() == 1)
        {
            auto* track = dynamic_cast<tracks::Track*> (heldRows->getRow (0));
            auto* source = track != nullptr ? dynamic_cast<CollectionTrack*> (track->getSourceTrack()) : nullptr;

            if (source != nullptr)
                if (auto artwork = source->getValue (tracks::TrackPropertyIds::artwork).getObjectRef<tracks::ArtworkObject>();
                    artwork != nullptr && artwork->getImage().isValid())
                    return artwork;
        }
    }

    return core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject());
}

} // namespace tracks_db
