#pragma once

#include "core/Ref.h"
#include "pipes/ConnectionPort.h"
#include "pipes/Input.h"
#include "pipes/PortHolder.h"
#include "stuff/NodeRows.h"
#include "stuff/RowsListener.h"
#include "stuff/Uri.h"
#include "tracks-db/Collection.h"

#include <memory>

namespace brelvox
{

/** The root address of the open collection, which the collection panel and other views read:
    created empty on first use under a lock of its own. The collection listener's destructor
    deletes it, and it is not created again after that (the answer is then null). The creation
    is safe from any thread; the address belongs to the message thread. */
stuff::Uri* getCurrentCollectionUri();

/** Deletes the current collection address under its lock; later calls of
    getCurrentCollectionUri answer null. */
void deleteCurrentCollectionUri();

/** Keeps the background work (track analysis, artwork retrieval) with the open collection.

    When another collection arrives on its port, it stops all background work of the old one:
    it empties the program's task queue and stops the track artwork, album artwork and analysis
    owners, in that order. It then listens to the new collection's "Music" rows, binds the
    three owners to the new collection's database, and publishes the collection's root address
    (getCurrentCollectionUri and stuff::CollectionLocator). While it listens, tracks removed from the collection have their
    analysis and artwork work cancelled. A collection without Music rows, or none at all (the
    port emptied at shutdown), leaves the work stopped and the binding and address as they were.

    The main editor creates it and connects its port to the editor's current-collection port.
    Message thread only; stopping the old work waits there until the running jobs have stopped.
    Not copyable. */
class CollectionListener : public pipes::PortHolder,
                           public stuff::RowsListener
{
public:
    using CollectionPort = pipes::Input<pipes::RefConnectionPort<core::Ref<tracks_db::Collection>>>;

    CollectionListener();

    /** Stops listening to the port and the rows, deletes the current collection address, and
        releases the rows and the collection. */
    ~CollectionListener() override;

    /** "CollectionListener". */
    juce::String getName() const override;

    /** The input that follows the open collection. */
    CollectionPort& getCollectionPort() noexcept { return collectionPort; }

    /** The collection last received (with or without Music rows); null at first. */
    const core::Ref<tracks_db::Collection>& getCollection() const noexcept { return collection; }

    /** A plain change of the rows stops nothing. */
    void rowsChanged (stuff::Rows* rows) override;

    /** Cancels the analysis, track artwork and album artwork work of the removed rows, in that
        order. */
    void rowsRemoved (stuff::Rows* rows, const lube::IdSelection& removed) override;
    /** Queues the background analysis (the user's choice of analyses) of the added tracks
        that have none yet, as an import brings them in. */
    void rowsAdded (stuff::Rows* rows, const lube::IdSelection& added) override;

protected:
    /** The open collection changed. */
    void portsChanged() override;

private:
    void stopWork();
    void bindWorkers();

    CollectionPort collectionPort;
    core::Ref<tracks_db::Collection> collection;
    core::Ref<stuff::NodeRows> musicRows;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);   // for calls posted to this listener

    /** Follows the collection's Music rows (made now if they are not) and the work on them. */
    void followMusicRows();

    JUCE_DECLARE_NON_COPYABLE (CollectionListener)
};

} // namespace brelvox
