#include "program/RecorderCollectionLink.h"

#include "lube/types/BoolTypes.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/CollectionNodes.h"
#include "tracks-db/TrackListModels.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/list/RecordSessionPathType.h"
#include "tracks/list/TrackListNode.h"
#include "vmod/Player.h"

namespace brelvox
{

namespace
{
tracks_db::CollectionNode* collectionNodeOf (const core::Ref<tracks_db::Collection>& collection)
{
    return collection != nullptr ? dynamic_cast<tracks_db::CollectionNode*> (collection->getRootNode().get()) : nullptr;
}
} // namespace

RecorderCollectionLink::RecorderCollectionLink (vmod::HistoryPlayerListener& historyListener, task::TaskManager* jobsToPause,
                                                velqa::Recorder* recorderToServe)
    : history (historyListener), jobs (jobsToPause), recorder (recorderToServe)
{
    addPort (collectionPort);

    if (collectionPort.isConnected())
        follow (collectionPort.getValue());
}

RecorderCollectionLink::~RecorderCollectionLink()
{
    removePort (collectionPort);
    follow (nullptr);
}

void RecorderCollectionLink::portsChanged() { follow (collectionPort.getValue()); }

void RecorderCollectionLink::follow (const core::Ref<tracks_db::Collection>& opened)
{
    // A collection that did not open a file has no node to add to: the files stay on disk.
    const auto usable = collectionNodeOf (opened) != nullptr ? opened : core::Ref<tracks_db::Collection>();

    if (usable == collection)
        return;

    // The recorder lets go first: it must never reach a collection that is closing.
    if (recorder != nullptr)
        recorder->setCollection (nullptr);

    collection = usable;

    if (recorder != nullptr && collection != nullptr)
        recorder->setCollection (this);
}

void RecorderCollectionLink::newHistory (bool recordingSession)
{
    if (auto* node = collectionNodeOf (collection))
        node->startHistory (recordingSession);
}

void RecorderCollectionLink::endHistory()
{
    if (auto* node = collectionNodeOf (collection))
        node->endHistory();
}

stuff::Uri RecorderCollectionLink::getCurrentHistoryList() { return history.getCurrentHistoryUri(); }

stuff::Uri RecorderCollectionLink::getCollectionNode()
{
    return collection != nullptr ? collection->getRootUri() : stuff::Uri();
}

juce::String RecorderCollectionLink::markRecorded (lube::Id id, const juce::String& session)
{
    const auto track = collection != nullptr ? collection->findTrack (id) : core::Ref<tracks::Track>();

    if (track == nullptr)
        return {};

    namespace ids = tracks::TrackPropertyIds;
    track->setValue (ids::isRecording, lube::Value (std::in_place_type<lube::PrettyBoolSelectorType>, true));
    track->setValue (ids::recordedSessionPath, lube::Value (std::in_place_type<tracks::RecordSessionPathType>, session));
    return track->getFile().getFullPathName();
}

void RecorderCollectionLink::storeRecordedTracks (const stuff::Uri& list, const velqa::RecordedTracks& tracks)
{
    if (collection == nullptr || list.isEmpty())
        return;

    const auto node = stuff::findNode (list);
    auto* listNode = dynamic_cast<tracks::TrackListNode*> (node.get());
    auto* model = listNode != nullptr ? dynamic_cast<tracks_db::HistoryModel*> (listNode->getModel().get()) : nullptr;

    if (model == nullptr)
        return;

    using Model = tracks_db::HistoryModel;
    const std::pair<int, lube::Id> inputs[] = { { Model::videoInput, tracks.video },       { Model::mixInput, tracks.mix },
                                                { Model::channelAInput, tracks.channelA }, { Model::channelBInput, tracks.channelB },
                                                { Model::channelCInput, tracks.channelC }, { Model::channelDInput, tracks.channelD },
                                                { Model::auxInput, tracks.aux } };

    for (const auto& [input, id] : inputs)
        model->setRecInputTrack (input, id);

    model->storeSession();
}

} // namespace brelvox
