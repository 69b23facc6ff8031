#include "velqa/engine/player/AnalysisCommands.h"

#include "stuff/Questions.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/Rows.h"
#include "task/TaskManager.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks/Track.h"
#include "velqa/engine/player/AnalysisTaskOwner.h"

namespace velqa
{

namespace
{

constexpr int noRowsCode = 11;

/** The collection track a row stands for, or null. */
tracks_db::CollectionTrack* collectionTrackOf (stuff::Row* row)
{
    auto* track = dynamic_cast<tracks::Track*> (row);
    return track != nullptr ? dynamic_cast<tracks_db::CollectionTrack*> (track->getSourceTrack()) : nullptr;
}

} // namespace

//==============================================================================
AnalysisCommand::AnalysisCommand (const stuff::Uri& node, int analysisMask) : uri (node), mask (analysisMask) {}

std::unique_ptr<lube::CommandResult> AnalysisCommand::execute()
{
    const auto rows = stuff::findRows (uri, true);

    if (rows == nullptr || rows->getSize() == 0)
        return std::make_unique<lube::Status> (noRowsCode, "OK");

    return std::make_unique<lube::Status> (launchAnalysis (rows, mask));
}

CancelAnalysisCommand::CancelAnalysisCommand (const stuff::Uri& node) : uri (node) {}

std::unique_ptr<lube::CommandResult> CancelAnalysisCommand::execute()
{
    const auto rows = stuff::findRows (uri, true);

    if (rows == nullptr || rows->getSize() != 1)
        return std::make_unique<lube::Status> (noRowsCode, "OK");

    if (auto* track = collectionTrackOf (rows->getRow (0)))
        if (auto* owner = AnalysisTaskOwner::getInstance())
            owner->cancel (core::Ref<tracks_db::CollectionTrack> (track));

    return std::make_unique<lube::Status> (0, "OK");
}

std::unique_ptr<lube::Command> createAnalysisCommand (const stuff::Uri& uri, int mask)
{
    return std::make_unique<AnalysisCommand> (uri, mask);
}

std::unique_ptr<lube::Command> createCancelAnalysisCommand (const stuff::Uri& uri)
{
    return std::make_unique<CancelAnalysisCommand> (uri);
}

//==============================================================================
bool containsCollectionTrack (const stuff::Rows& rows)
{
    for (int i = 0; i < rows.getSize(); ++i)
        if (collectionTrackOf (rows.getRow (i)) != nullptr)
            return true;

    return false;
}

bool hasCrashingTrack (const stuff::Rows& rows)
{
    for (int i = 0; i < rows.getSize(); ++i)
        if (auto* track = collectionTrackOf (rows.getRow (i)); track != nullptr && track->getAnalysisStatus() == tracks_db::analysisCrashing)
            return true;

    return false;
}

lube::Status launchAnalysis (const core::Ref<stuff::Rows>& rows, int mask)
{
    if (rows == nullptr)
        return { 0, "OK" };

    if (hasCrashingTrack (*rows))
    {
        stuff::Question question;
        question.title = TRANS ("Corrupted track(s) detected");
        question.text = TRANS ("Are you sure you want to launch the analysis?");
        question.buttons = { TRANS ("OK"), TRANS ("Cancel") };

        if (stuff::askQuestion (question) != 1)
            return { 0, "OK" };
    }

    if (rows->getSize() == 0)
        return { 0, "OK" };

    if (auto* first = collectionTrackOf (rows->getRow (0)))
        if (auto* collection = dynamic_cast<tracks_db::CollectionTracks*> (first->getRows()))
            collection->setAnalysisStatusOfRows (rows, tracks_db::analysisQueued);

    auto* owner = AnalysisTaskOwner::getInstance();

    if (owner == nullptr)
        return { 0, "OK" };

    auto* manager = owner->getTaskManager();

    if (manager != nullptr)
        manager->beginBatch();

    for (int i = 0; i < rows->getSize(); ++i)
        if (auto* track = collectionTrackOf (rows->getRow (i)))
            owner->analyse (core::Ref<tracks_db::CollectionTrack> (track), mask);

    if (manager != nullptr)
        manager->endBatch();

    return { 0, "OK" };
}

} // namespace velqa
