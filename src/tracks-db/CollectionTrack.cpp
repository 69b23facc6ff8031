#include "tracks-db/CollectionTrack.h"

#include "tracks-db/AnalysisStatus.h"

#include "lube/Columns.h"
#include "lube/types/ObjectType.h"
#include "lube/types/StringTypes.h"
#include "tracks-db/AnalysisDocument.h"
#include "tracks-db/ArtworkRetrievers.h"
#include "tracks/AlbumRow.h"
#include "stuff/Node.h"
#include "stuff/RowsWork.h"
#include "tracks-db/CollectionTrackTagger.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/KeyerObject.h"
#include "tracks-db/MusicRecords.h"
#include "tracks-db/VideoTrackObserver.h"
#include "tracks/BeatGridConversions.h"
#include "tracks/KeyType.h"
#include "tracks/MusicalKeys.h"
#include "tracks/TempoTypes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackPropertyTypes.h"
#include "tracks/TrackQualityType.h"
#include "tracks/VirtualTrack.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

namespace tracks_db
{

namespace ids = tracks::TrackPropertyIds;

namespace
{
const juce::StringArray& analysisStatusCodes()
{
    static const juce::StringArray codes { "MI", "QU", "ST", "CR", "EX" };
    return codes;
}

std::atomic<std::uint64_t> analysisResultProperty { 0 };
std::atomic<std::uint64_t> analysisErrorProperty { 0 };

using TaskStarted = core::NullaryNotification<task::Task, task::TaskListener, &task::TaskListener::taskStarted>;
using TaskAborted = core::NullaryNotification<task::Task, task::TaskListener, &task::TaskListener::taskAborted>;
using TaskFinished = core::NullaryNotification<task::Task, task::TaskListener, &task::TaskListener::taskFinished>;
using TaskProgress =
    core::UnaryNotification<task::Task, task::TaskListener, const float, &task::TaskListener::taskProgressChanged>;
using TaskProperty =
    core::UnaryNotification<task::Task, task::TaskListener, const lube::Id&, &task::TaskListener::taskPropertyChanged>;

lube::Value analysisStatusValue (int status)
{
    AnalysisStatus value;
    if (! value.setCode (status))
        return {};
    return lube::Value (std::in_place_type<AnalysisStatusType>, value);
}

bool isMessageThread()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

bool mayChangeProperties()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager == nullptr || manager->isThisTheMessageThread() || manager->currentThreadHasLockedMessageManager();
}

} // namespace

// The artwork of the tracks shown lately, program-wide: at most 100, the 50 oldest dropped
// together when full. Looking an entry up does not make it younger.
class TrackArtworkCacher
{
public:
    static TrackArtworkCacher& getInstance()
    {
        static TrackArtworkCacher instance;
        return instance;
    }

    void store (lube::Id id, const lube::Value& artwork)
    {
        const std::lock_guard<std::mutex> guard (lock);
        order.erase (std::remove (order.begin(), order.end(), id), order.end());
        entries[id] = artwork;
        order.push_front (id);
        if ((int) entries.size() > capacity)
            for (int i = 0; i < purgeCount && ! order.empty(); ++i)
            {
                entries.erase (order.back());
                order.pop_back();
            }
    }

    bool find (lube::Id id, lube::Value& artwork) const
    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto it = entries.find (id);
        if (it == entries.end())
            return false;
        artwork = it->second;
        return true;
    }

private:
    static constexpr int capacity = 100, purgeCount = 50;
    mutable std::mutex lock;
    std::map<lube::Id, lube::Value> entries;
    std::deque<lube::Id> order;
};

void setAnalysisTaskProperties (lube::Id resultProperty, lube::Id errorProperty) noexcept
{
    analysisResultProperty = resultProperty.getValue();
    analysisErrorProperty = errorProperty.getValue();
}

juce::String getAnalysisStatusCode (int status)
{
    return status >= 1 && status <= 5 ? analysisStatusCodes()[status - 1] : juce::String();
}

int getAnalysisStatusFromCode (const juce::String& code)
{
    return analysisStatusCodes().indexOf (code) + 1;
}

//==============================================================================
CollectionTrack::CollectionTrack (CollectionTracks& owner, bool readFromRow)
    : tracks::Track (&owner), tracks (&owner), values (owner.getValueLayout())
{
    if (readFromRow)
        return;

    values.set (ids::cueLoops, lube::Value (std::in_place_type<lube::ObjectRefType<tracks::CueLoops>>,
                                            core::Ref<tracks::CueLoops> (new tracks::CueLoops())));
    values.set (lube::Id (58), lube::Value (std::in_place_type<lube::ObjectRefType<KeyerObject>>,
                                            core::Ref<KeyerObject> (new KeyerObject())));
}

CollectionTrack::CollectionTrack (lube::Id rowId, const juce::String& name, stuff::Rows* owner)
    : tracks::Track (owner), openProperties (true)
{
    values.set (ids::name, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, name));
    if (rowId.isValid())
        setId (rowId);
}

CollectionTrack::~CollectionTrack()
{
    cancelPendingUpdate();
    videoObserver.reset();
    for (auto* watched : watchedTasks)
        watched->removeListener (this);
    watchedTasks.clear();
    setAnalysisTask (nullptr);
    setArtworkTask (nullptr);
    trasher.reset();
    pendingUpdate.reset();
    values.clear();
    analysis = nullptr;
    analysisDocument.reset();
}

void CollectionTrack::setId (lube::Id rowId)
{
    id = rowId;
    videoObserver = std::make_unique<VideoTrackObserver> (*this);
    videoObserver->attachWaiting();
    if (pendingVideoTrackId.isValid())
        videoObserver->setVideoId (pendingVideoTrackId);
}

void CollectionTrack::dropVideoObserver()
{
    videoObserver.reset();
}

bool CollectionTrack::hasAlternateLook() const
{
    return getStatus().contains (13);
}

std::uint32_t CollectionTrack::getRowFlags() const
{
    auto flags = tracks::Track::getRowFlags();
    const auto status = getStatus();
    const std::uint32_t deckBits[] = { 1, 2, 4, 8 };
    for (int deck = 0; deck < 4; ++deck)
        if (status.contains (9 + deck))
            flags |= deckBits[deck];
    if (getValue (ids::isSample).getBool())
        flags |= 0x100;
    return flags;
}

void CollectionTrack::getDisplayText (juce::String& text) const
{
    text = getValue (ids::name).toString();
}

bool CollectionTrack::isPropertyEditable (lube::Id property) const
{
    if (property.getValue() > 0xffffffffu)
        return false;
    const auto n = property.getValue();
    return (n >= 2 && n <= 8) || (n >= 10 && n <= 17) || n == 27 || (n >= 29 && n <= 32) || n == 34 || n == 35
           || n == 45 || n == 49 || n == 55 || n == 58;
}

const lube::Value& CollectionTrack::getValue (lube::Id property) const
{
    if (property == ids::status)
        return getIdValue();

    // A collection track keeps no artwork of its own: it comes from the cache, and without an
    // entry a retrieval starts (on the message thread, where the retriever lives) while the
    // retriever's placeholder is shown.
    if (property == ids::artwork && ! openProperties)
    {
        thread_local lube::Value cached;
        if (getValue (ids::artworkStatus).toDouble() != 0.0 && TrackArtworkCacher::getInstance().find (id, cached))
            return cached;

        if (! isMessageThread())
            return getUndefinedValue();
        auto* retriever = TrackArtworkRetriever::getInstance();
        if (retriever == nullptr)
            return getUndefinedValue();
        if (getReferenceCount() > 0)
            retriever->requestArtwork (core::Ref<CollectionTrack> (const_cast<CollectionTrack*> (this)));
        return retriever->getEmptyArtwork();
    }

    const auto* value = values.find (property);
    return value != nullptr ? *value : getUndefinedValue();
}

bool CollectionTrack::storeValue (lube::Id property, const lube::Value& value)
{
    const auto* stored = values.find (property);
    if (stored == nullptr)
    {
        values.set (property, value);
        return true;
    }

    // A case-only change of a case-blind text is still a change the user made.
    const bool differs = value.isType<lube::LimitedInsensitiveStringType>()
                             ? stored->toString() != value.toString() || ! stored->isType<lube::LimitedInsensitiveStringType>()
                             : *stored != value;
    if (! differs)
        return false;

    values.set (property, value);
    return true;
}

bool CollectionTrack::doSetValue (lube::Id property, const lube::Value& value)
{
    // The property map has no lock of its own.
    jassert (mayChangeProperties());

    if (property == ids::status)
        return false;

    if (property == ids::artwork)
    {
        if (openProperties)
            values.set (property, value);
        TrackArtworkCacher::getInstance().store (id, value);
        setValue (ids::artworkStatus, lube::Value ((std::int32_t) 1));
        tellOwner (property, value);
    }
    else if (! openProperties && ! values.has (property))
        return false;
    else if (property == ids::key)
    {
        const auto* stored = values.find (property);
        if (stored != nullptr && *stored == value)
            return true;

        const lube::Value key (std::in_place_type<tracks::KeyType>, normalisedKeyText (value.toString()));
        if (stored == nullptr || *stored != key)
        {
            values.set (property, key);
            tellOwner (property, key);
        }
    }
    else if (storeValue (property, value))
        tellOwner (property, value);

    if (property == ids::videoTrackId)
    {
        const lube::Id video ((std::uint64_t) (juce::int64) value.toDouble());
        if (videoObserver != nullptr)
            videoObserver->setVideoId (video);
        else
            pendingVideoTrackId = video;
    }
    return true;
}

void CollectionTrack::loadColumn (lube::Id property, const MusicCell& cell)
{
    if (property == ids::status || property == ids::artwork || ! (openProperties || values.has (property)))
        return;

    values.load (property, cell);

    if (property == ids::videoTrackId)
    {
        const lube::Id video ((std::uint64_t) (std::int64_t) cell.bits);
        if (videoObserver != nullptr)
            videoObserver->setVideoId (video);
        else
            pendingVideoTrackId = video;
    }
}

const lube::Value* CollectionTrack::findReadyValue (lube::Id property) const
{
    // The artwork is asked for only when it is really wanted (asking starts its retrieval).
    if (property == ids::artwork && ! openProperties)
        return nullptr;
    if (property == ids::status)
        return &getIdValue();
    if (! values.has (property))
        return &getUndefinedValue();
    return values.findReady (property);
}

lube::Value CollectionTrack::copyValue (lube::Id property) const
{
    if (property == ids::status || property == ids::artwork)
        return getValue (property);
    return values.copy (property);
}

void CollectionTrack::tellOwner (lube::Id property, const lube::Value& value)
{
    if (tracks != nullptr)
        tracks->trackValueChanged (*this, property, value);
}

void CollectionTrack::setValueQuietly (lube::Id property, const lube::Value& value)
{
    const auto* stored = values.find (property);
    if (stored == nullptr || *stored == value)
        return;
    values.set (property, value);
    notifyValueChanged (property, value);
}

//==============================================================================
core::Ref<tracks::CueLoops> CollectionTrack::getCueLoops() const
{
    const auto* value = values.find (ids::cueLoops);
    return value != nullptr ? value->getObjectRef<tracks::CueLoops>() : nullptr;
}

void CollectionTrack::setCueLoops (const tracks::CueLoops& cueLoops)
{
    const lube::Value copy (std::in_place_type<lube::ObjectRefType<tracks::CueLoops>>,
                            core::Ref<tracks::CueLoops> (new tracks::CueLoops (cueLoops)));
    if (mayChangeProperties())
    {
        setValue (ids::cueLoops, copy);
        return;
    }

    const juce::MessageManagerLock lock;
    setValue (ids::cueLoops, copy);
}

void CollectionTrack::setMainCue (std::optional<double> timeMs)
{
    auto cueLoops = getCueLoops();
    if (cueLoops == nullptr)
        return;

    const bool changed = timeMs.has_value() ? cueLoops->setCue (8, *timeMs) : cueLoops->remove (8);
    if (changed)
        setValue (ids::cueLoops, getValue (ids::cueLoops));
}

int CollectionTrack::getAnalysisStatus() const
{
    return getAnalysisStatusFromCode (getValue (lube::Id (54)).toString());
}

void CollectionTrack::setAnalysisStatus (int status)
{
    setValue (lube::Id (54), analysisStatusValue (status));
}

void CollectionTrack::refreshAnalysisStatus()
{
    if (getAnalysisStatus() != analysisCrashing)
        setAnalysisStatus (getAnalysisFile().existsAsFile() ? analysisExisting : analysisMissing);
}

void CollectionTrack::updateQuality()
{
    setValue (lube::Id (53), lube::Value (std::in_place_type<tracks::TrackQualityType>,
                                          tracks::TrackQualityRegistry::getInstance().getQuality (*this)));
}

bool CollectionTrack::hasAnalysis() const
{
    return getAnalysisStatus() == analysisExisting;
}

juce::File CollectionTrack::getAnalysisFile() const
{
    // An imported grid on its way to the file is waited for (milliseconds behind the import):
    // a document opened before it is written would make a file of its own, and the imported
    // grid, refused at its write because the name is taken, would be lost.
    const auto& queued = importedGridFiles();
    const auto file = analysisFileAmong (&queued);
    queued.waitUntilWritten (file);
    return file;
}

juce::File CollectionTrack::analysisFileAmong (const NewAnalysisFiles* queued) const
{
    // A track without a file (an imported library's track whose location could not be read)
    // has no analysis of its own: one named after an empty location would be every such track's.
    if (tracks == nullptr || tracks->getPeakFilesDirectory() == juce::File() || getValue (ids::fullpath).toString().isEmpty())
        return {};

    // Tracks whose files share a name keep analyses of their own (the file records its track).
    return analysisFileFor (tracks->getPeakFilesDirectory(), getValue (ids::fullpath).toString(), queued);
}

//==============================================================================
AnalysisDocument& CollectionTrack::getAnalysisDocument (bool startTrasherNow)
{
    if (analysisDocument == nullptr)
        analysisDocument = std::make_unique<AnalysisDocument> (getAnalysisFile(), getValue (ids::fullpath).toString());

    if (startTrasherNow)
        startTrasher();

    return *analysisDocument;
}

void CollectionTrack::startTrasher()
{
    if (auto* manager = juce::MessageManager::getInstanceWithoutCreating(); manager != nullptr && manager->isThisTheMessageThread())
    {
        getTrasher().startTimer (trasherPeriodMs);
        return;
    }

    // The timer belongs to the message thread.
    juce::MessageManager::callAsync ([self = core::Ref<CollectionTrack> (this)]
                                     { self->getTrasher().startTimer (trasherPeriodMs); });
}

core::Ref<AnalysisResult> CollectionTrack::getAnalysisResult (bool startTrasherNow)
{
    const juce::ScopedLock guard (analysisLock);

    if (analysis == nullptr)
        analysis = getAnalysisDocument (startTrasherNow).getResult().clone();

    return analysis;
}

void CollectionTrack::refreshResultFromDocument()
{
    const auto& documentResult = analysisDocument->getResult();
    if (analysis != nullptr)
        analysis->assign (documentResult, true);
    else
        analysis = documentResult.clone();
}

void CollectionTrack::setAnalysisResult (const AnalysisResult& result, bool merge)
{
    const juce::ScopedLock guard (analysisLock);
    getAnalysisDocument (true).setResult (result, merge);
    refreshResultFromDocument();
}

void CollectionTrack::updateAnalysis (AnalysisResult* update, bool notify)
{
    if (update == nullptr)
        return;

    const juce::ScopedLock guard (analysisLock);
    getAnalysisDocument (true).setResult (*update, false);

    if (analysis != nullptr)
        analysis->assign (analysisDocument->getResult(), notify);
    else
        analysis = analysisDocument->getResult().clone();
}

std::unique_ptr<tracks::BeatGridBase> CollectionTrack::getBeatGrid (bool load)
{
    std::unique_ptr<tracks::BeatGridBase> grid;
    getAnalysisResult (load)->copyBeatGrid (grid);
    return grid;
}

bool CollectionTrack::getBeatAt (double timeMs, double& referenceBeatMs, double& tempo, int& referenceBeat) const
{
    core::Ref<AnalysisResult> result;
    {
        const juce::ScopedLock guard (analysisLock);
        result = analysis;
    }
    if (result == nullptr)
        return false;

    const auto& grid = result->lockBeatGrid();
    referenceBeatMs = grid.getMasterDownBeatPosition (timeMs);
    referenceBeat = grid.getMasterDownBeat (timeMs);
    tempo = grid.getBpm (timeMs);
    result->unlockBeatGrid();
    return true;
}

void CollectionTrack::setBeatGrid (const tracks::BeatGridBase& grid, bool keepLoaded)
{
    {
        const juce::ScopedLock guard (analysisLock);
        auto& document = getAnalysisDocument (keepLoaded);
        document.getResult().setBeatGrid (grid);
        refreshResultFromDocument();
    }

    if (keepLoaded)
        return;

    // Listeners come and go on the message thread.
    const auto keepOrRelease = [this]
    {
        core::Ref<AnalysisResult> result;
        {
            const juce::ScopedLock guard (analysisLock);
            result = analysis;
        }
        if (result != nullptr && result->hasListeners())
            getTrasher().startTimer (trasherPeriodMs);
        else
            releaseAnalysis();
    };

    if (mayChangeProperties())
    {
        keepOrRelease();
        return;
    }

    const juce::MessageManagerLock lock;
    keepOrRelease();
}

bool CollectionTrack::writeFirstBeatGrid (NewAnalysisFiles& files, const tracks::BeatGridBase& grid)
{
    const juce::ScopedLock guard (analysisLock);

    // A loaded analysis or a file of its own would be replaced: those go through the document.
    if (analysisDocument != nullptr || analysis != nullptr)
        return false;

    // The files still waiting for their writer count as there: the name is chosen in the order
    // the tracks come, as when each was written at once.
    const auto file = analysisFileAmong (&files);
    if (file == juce::File() || file.exists())
        return false;

    // What the document would write for a track that had none: the grid alone.
    auto result = std::make_unique<AnalysisResult> (AnalysisResult::Unobserved());
    result->setBeatGrid (grid);
    return files.writeSoon (file, getValue (ids::fullpath).toString(), std::move (result));
}

void CollectionTrack::addAnalysisResultListener (AnalysisResultListener* listener)
{
    getAnalysisResult (true)->addListener (listener);
}

void CollectionTrack::removeAnalysisResultListener (AnalysisResultListener* listener)
{
    core::Ref<AnalysisResult> result;
    {
        const juce::ScopedLock guard (analysisLock);
        result = analysis;
    }
    if (result != nullptr)
        result->removeListener (listener);
}

void CollectionTrack::releaseAnalysis()
{
    core::Ref<AnalysisResult> dropped;
    std::unique_ptr<AnalysisDocument> droppedDocument;
    {
        const juce::ScopedLock guard (analysisLock);
        dropped = std::move (analysis);
        analysis = nullptr;
        droppedDocument = std::move (analysisDocument);
    }
}

void CollectionTrack::trashUnobservedAnalysis()
{
    {
        const juce::ScopedLock guard (analysisLock);
        if (analysis != nullptr && analysis->hasListeners())
            return;
    }
    releaseAnalysis();
    if (trasher != nullptr)
        trasher->stopTimer();
}

bool CollectionTrack::isAnalysisLoaded() const
{
    const juce::ScopedLock guard (analysisLock);
    return analysis != nullptr;
}

bool CollectionTrack::isTrasherRunning() const
{
    return trasher != nullptr && trasher->isTimerRunning();
}

CollectionTrack::AnalysisResultTrasher& CollectionTrack::getTrasher()
{
    // Most tracks never load their analysis: their timer is made when first started.
    if (trasher == nullptr)
        trasher = std::make_unique<AnalysisResultTrasher> (*this);
    return *trasher;
}

//==============================================================================
void CollectionTrack::askStraightenBeatGrid (lube::Id property, const lube::Value& value)
{
    if (property != ids::bpm || getAnalysisStatus() == analysisMissing)
        return;

    auto grid = getBeatGrid (true);
    if (grid == nullptr || grid->isEmpty())
        return;

    const double bpm = value.toDouble();
    if (grid->isConstantTempo() && grid->getBpm (0.0) == bpm)
        return;

    if (! tracks::convertToConstantTempo (grid, false, TRANS ("Beatgrid edition"),
                                          TRANS ("Do you wish to make the track's beatgrid straight and use the new BPM?")))
        return;

    grid->setBpm (0.0, bpm);
    setBeatGrid (*grid, true);
}

namespace
{
/** The properties a file's tags hold; any other (an analysis state, a grid) is the collection's. */
constexpr std::uint64_t tagProperties[] { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 29, 30, 31, 32 };

bool isTagProperty (lube::Id property)
{
    return std::find (std::begin (tagProperties), std::end (tagProperties), property.getValue()) != std::end (tagProperties);
}
} // namespace

void CollectionTrack::writeTag (lube::Id property, const lube::Value& value)
{
    // A property no tag holds makes no tagger: making one reads the file, and a change of every
    // track (each new track of an import is marked queued for analysis) read them all at once.
    if (! writeTags || ! isTagProperty (property) || ! CollectionTrackTagger::isWriteTagsEnabled() || ! id.isValid())
        return;

    // Edits on the message thread wait for a second of quiet; a worker's are written at once,
    // or once it let go of the message manager's lock when it holds its writes back (making
    // the tagger reads the file too).
    if (! isMessageThread())
        if (auto* held = stuff::HeldFileWrites::forThisThread())
        {
            held->add ([trackId = id, file = getFile(), property, value]
                       { CollectionTrackTagger::getTaggerFor (trackId, file)->writeTag (property, value, false); });
            return;
        }

    const auto tagger = CollectionTrackTagger::getTaggerFor (id, getFile());
    tagger->writeTag (property, value, isMessageThread());
}

bool CollectionTrack::writeAllTags()
{
    if (! id.isValid())
        return false;

    return CollectionTrackTagger::getTaggerFor (id, getFile())->writeAllTags (getTagValues());
}

tracks::PropertyMap CollectionTrack::getTagValues() const
{
    tracks::PropertyMap tags;
    for (const auto property : tagProperties)
        tags[lube::Id (property)] = getValue (lube::Id (property));
    return tags;
}

//==============================================================================
void CollectionTrack::setArtwork (const lube::Value& artwork, std::int32_t status)
{
    TrackArtworkCacher::getInstance().store (id, artwork);
    values.set (ids::artworkStatus, lube::Value (status));
    notifyValueChanged (ids::artwork, artwork);
}

lube::Value CollectionTrack::getArtworkNow()
{
    lube::Value artwork;
    if (TrackArtworkCacher::getInstance().find (id, artwork))
        return artwork;

    auto* retriever = TrackArtworkRetriever::getInstance();
    if (retriever == nullptr)
        return {};

    if (retriever->retrieveNow (core::Ref<CollectionTrack> (this), artwork))
    {
        TrackArtworkCacher::getInstance().store (id, artwork);
        return artwork;
    }
    return retriever->getEmptyArtwork();
}

//==============================================================================
void CollectionTrack::setArtworkTask (const core::Ref<task::AsyncThreadedTask>& retrieval)
{
    if (retrieval == artworkTask)
        return;
    if (artworkTask != nullptr)
        artworkTask->removeListener (this);
    artworkTask = retrieval;
    if (artworkTask != nullptr)
        artworkTask->addListener (this);
}

void CollectionTrack::setAnalysisTask (const core::Ref<task::Task>& task)
{
    if (task == analysisTask)
        return;
    if (analysisTask != nullptr)
        analysisTask->removeListener (this);
    analysisTask = task;
    if (analysisTask != nullptr)
        analysisTask->addListener (this);
}

void CollectionTrack::watchTask (task::Task* watched)
{
    if (watched == nullptr || std::find (watchedTasks.begin(), watchedTasks.end(), watched) != watchedTasks.end())
        return;
    watchedTasks.push_back (watched);
    watched->addListener (this);
}

void CollectionTrack::stopWatching (task::Task* task)
{
    const auto it = std::find (watchedTasks.begin(), watchedTasks.end(), task);
    if (it == watchedTasks.end())
        return;
    watchedTasks.erase (it);
    task->removeListener (this);
}

void CollectionTrack::taskLaunched (task::Task* task)
{
    watchTask (task);
}

void CollectionTrack::taskStarted (task::Task* task)
{
    if (task == nullptr || task != analysisTask.get())
        return;
    setValueQuietly (lube::Id (54), analysisStatusValue (analysisStarted));
    notify (task, TaskStarted {});
}

void CollectionTrack::taskAborted (task::Task* task)
{
    if (task != nullptr && task == analysisTask.get())
    {
        setValueQuietly (lube::Id (54), analysisStatusValue (getAnalysisFile().existsAsFile() ? analysisExisting : analysisMissing));
        clearStatusFlag (tracks::TrackStatusItem::taskRunningKind);
        notify (task, TaskAborted {});
        // Released from the message loop, outside the task's own notification.
        triggerAsyncUpdate();
    }
    stopWatching (task);
}

void CollectionTrack::taskFinished (task::Task* task)
{
    // The task may go with the reference this track holds.
    const core::Ref<CollectionTrack> self (this);

    if (task != nullptr && task == analysisTask.get())
    {
        finishAnalysis (*task);
        clearStatusFlag (tracks::TrackStatusItem::taskRunningKind);
        notify (task, TaskFinished {});
        triggerAsyncUpdate();
    }
    else if (task != nullptr && task == artworkTask.get())
    {
        takeArtwork (*task);
        setArtworkTask (nullptr);
    }
    stopWatching (task);
}

void CollectionTrack::finishAnalysis (task::Task& task)
{
    lube::Value found;
    const lube::Id errorProperty (analysisErrorProperty.load());
    const lube::Id resultProperty (analysisResultProperty.load());

    if (errorProperty.isValid() && task.getProperty (errorProperty, found))
    {
        setValueQuietly (lube::Id (54), analysisStatusValue (analysisMissing));
        return;
    }

    const auto result = resultProperty.isValid() && task.getProperty (resultProperty, found)
                            ? found.getObjectRef<AnalysisResult>()
                            : core::Ref<AnalysisResult>();
    if (result == nullptr)
    {
        setAnalysisStatus (analysisCrashing);
        return;
    }

    // The task wrote these to the database itself: the track mirrors them and tags the file.
    setValueQuietly (lube::Id (54), analysisStatusValue (analysisExisting));
    const auto mirror = [this] (lube::Id property, const lube::Value& value)
    {
        writeTag (property, value);
        setValueQuietly (property, value);
    };
    if (result->hasTempo())
        mirror (ids::bpm, lube::Value (std::in_place_type<tracks::TempoType>, result->getTempo()));
    if (result->hasGain())
        mirror (ids::gainDb, lube::Value (std::in_place_type<tracks::GainType>, result->getGainDb()));
    if (result->hasKey())
        mirror (ids::key, lube::Value (std::in_place_type<tracks::KeyType>, result->getKey()));
}

void CollectionTrack::takeArtwork (task::Task& task)
{
    lube::Value found;
    if (! task.getProperty (lube::Id (1), found))
        return;
    const auto artwork = found.getObjectRef<tracks::ArtworkObject>();
    if (artwork == nullptr)
        return;

    const lube::Value shown (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>, artwork);
    setArtwork (shown, 1);

    // The retrieval gave the track's album the same picture in the database: its row shows it.
    lube::Value album;
    if (! task.getProperty (lube::Id (2), album) || album.toDouble() <= 0.0)
        return;
    auto* root = getRows() != nullptr ? getRows()->getRootRows() : nullptr;
    auto* music = root != nullptr ? root->getNode() : nullptr;
    const auto collection = music != nullptr ? music->getParent() : nullptr;
    const auto albumsNode = collection != nullptr ? collection->getChild ("Albums") : nullptr;
    const auto albums = albumsNode != nullptr ? albumsNode->getRows() : nullptr;
    if (auto* row = albums != nullptr ? dynamic_cast<tracks::AlbumRow*> (albums->findRow (lube::Id ((std::uint64_t) album.toDouble()))) : nullptr)
    {
        row->getModel()->setArtwork (shown);
        row->setArtwork (shown);
    }
}

void CollectionTrack::taskProgressChanged (task::Task* task, float progress)
{
    if (task == nullptr || task != analysisTask.get())
        return;
    if (getStatus().contains (tracks::TrackStatusItem::taskRunningKind))
        updateStatusFlagValue (tracks::TrackStatusItem::taskRunningKind, progress);
    else
        setStatusValue (tracks::TrackStatusItem::taskRunningKind, progress);
    notify (task, TaskProgress { progress });
}

void CollectionTrack::taskPropertyChanged (task::Task* task, const lube::Id& key)
{
    if (task != nullptr && task == analysisTask.get())
        notify (task, TaskProperty { key });
}

void CollectionTrack::handleAsyncUpdate()
{
    // The task may hold the last reference to this track: it goes only once the release is done.
    const core::Ref<CollectionTrack> self (this);
    setAnalysisTask (nullptr);
}

} // namespace tracks_db
