#pragma once

#include "tracks-db/CollectionDatabase.h"

#include "core/Ref.h"
#include "lube/Value.h"
#include "lube/types/ObjectType.h"
#include "task/AsyncTaskOwner.h"
#include "task/TaskManager.h"
#include "tracks/ArtworkObject.h"

#include <cstdint>
#include <memory>

namespace tracks_db
{

/** The owner of the artwork retrievals of one kind of collection row (tracks or albums): at
    most one retrieval per row, run on the artwork thread of the program's task manager and
    handed to the row, which keeps it and takes the artwork from it.

    It retrieves for the open collection only: the collection listener binds it to that
    collection's database connection, and while the connection is not open nothing is
    requested. A subclass makes the retrieval task for a row and hands a started task to the
    row.

    Message thread only. Not copyable. */
template <class T>
class ArtworkRetriever : public task::AsyncTaskOwner<T>
{
public:
    /** The pool thread that retrieves artwork, and the priority of every retrieval. */
    static constexpr std::int32_t artworkThread = 1;
    static constexpr float retrievalPriority = 1.0f;

    /** No database yet; the empty artwork is a new empty artwork object. */
    ArtworkRetriever()
        : emptyArtwork (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>,
                        core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject()))
    {
    }

    /** Frees the empty artwork, then cancels the retrievals still held. */
    ~ArtworkRetriever() override = default;

    /** A new retrieval task for the row, given the bound database (owned by the caller). */
    virtual task::Task* createRetrievalTask (const core::Ref<T>& row) = 0;

    /** Hands a newly created retrieval to the row, which keeps it in place of the one it held. */
    virtual void attachTask (const core::Ref<T>& row, const core::Ref<task::AsyncThreadedTask>& retrieval) = 0;

    /** What views show while a row has no artwork: a value sharing one empty artwork object. */
    virtual const lube::Value& getEmptyArtwork() const { return emptyArtwork; }

    //==============================================================================
    /** Binds the retriever to a collection's database connection (not owned), and tells
        whether that connection is open. */
    void setDatabase (CollectionDatabase* connection, bool connectionOpen) noexcept
    {
        database = connection;
        databaseOpen = connectionOpen;
    }

    CollectionDatabase* getDatabase() const noexcept { return database; }
    bool isDatabaseOpen() const noexcept { return databaseOpen; }

    /** The manager the retrievals run on (not owned): the program's. */
    void setTaskManager (task::TaskManager* manager) noexcept { taskManager = manager; }
    task::TaskManager* getTaskManager() const noexcept { return taskManager; }

    /** Starts the retrieval of the row's artwork at once, unless the database is not open, the
        row has a retrieval already or no manager is set; true when one was started. */
    bool requestArtwork (const core::Ref<T>& row)
    {
        if (row == nullptr || ! databaseOpen || taskManager == nullptr || this->hasTask (row))
            return false;

        std::unique_ptr<task::Task> retrieval (createRetrievalTask (row));

        if (retrieval == nullptr)
            return false;

        const auto created = this->createTask (row, retrieval.release(), retrievalPriority, artworkThread);
        attachTask (row, created);
        created->start (taskManager);
        return true;
    }

private:
    CollectionDatabase* database = nullptr;
    bool databaseOpen = false;
    lube::Value emptyArtwork;
    task::TaskManager* taskManager = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ArtworkRetriever)
};

} // namespace tracks_db
