#pragma once

#include "core/Ref.h"
#include "pipes/ConnectionPort.h"
#include "pipes/Input.h"
#include "pipes/PortHolder.h"
#include "tracks-db/Collection.h"
#include "velqa/engine/main/Recorder.h"

namespace vmod
{
class HistoryPlayerListener;
}

namespace brelvox
{

/** The recorder's way into the open collection and the collection panel: the history commands
    of the collection, the panel's current history list, the Music node the recorded files are
    added to, the marks of an added recording and the record of its history list.

    It follows the program's collection input on its port: while an open collection is there it
    hands itself to the recorder, and it takes itself back before it lets go of that collection
    (another one arrives, the port empties at shutdown) and when it goes. Message thread. Not
    copyable. */
class RecorderCollectionLink : public pipes::PortHolder,
                               public velqa::RecorderCollection
{
public:
    using CollectionPort = pipes::Input<pipes::RefConnectionPort<core::Ref<tracks_db::Collection>>>;

    /** The history listener is the collection panel's, the jobs are those that pause while the
        recorded files are added (may be null); neither is owned and both must outlive the link.
        Without a recorder the link only answers its own calls. */
    RecorderCollectionLink (vmod::HistoryPlayerListener& history, task::TaskManager* jobs, velqa::Recorder* recorder);
    ~RecorderCollectionLink() override;

    juce::String getName() const override { return "RecorderCollectionLink"; }

    CollectionPort& getCollectionPort() noexcept { return collectionPort; }
    const core::Ref<tracks_db::Collection>& getCollection() const noexcept { return collection; }

    void newHistory (bool recordingSession) override;
    void endHistory() override;
    stuff::Uri getCurrentHistoryList() override;
    /** The Music node, where an import adds files. */
    stuff::Uri getCollectionNode() override;
    juce::String markRecorded (lube::Id track, const juce::String& session) override;
    void storeRecordedTracks (const stuff::Uri& history, const velqa::RecordedTracks& tracks) override;
    task::TaskManager* getTaskManager() override { return jobs; }

protected:
    void portsChanged() override;

private:
    void follow (const core::Ref<tracks_db::Collection>& opened);

    vmod::HistoryPlayerListener& history;
    task::TaskManager* jobs;
    velqa::Recorder* recorder;
    CollectionPort collectionPort;
    core::Ref<tracks_db::Collection> collection;

    JUCE_DECLARE_NON_COPYABLE (RecorderCollectionLink)
};

} // namespace brelvox
