// Track loading and unloading of the deck controller.

#include "velqa/engine/player/Player.h"
#include "vmod/AutoPlayController.h"

#include "control/ControlCenter.h"
#include "core/OutsideXml.h"
#include "stuff/DragAndDropDataPool.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks/BeatGridBase.h"
#include "tracks/EmptyBeatGrid.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/VirtualTrack.h"
#include "velqa/core/audio/OutputCeiling.h"
#include "velqa/core/plugin/PluginManager.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/player/AnalysisTask.h"
#include "velqa/engine/player/AnalysisTaskOwner.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace velqa
{

namespace
{

using P = PlayerAudioProcessor;
namespace Ids = tracks::TrackPropertyIds;

constexpr std::int32_t loadedOnDeckKind = 9; // + deck index

// The analyses a load may ask for (the analysis task's flags).
constexpr int tempoAnalysis = 4;
constexpr int gainAnalysis = 8;
constexpr int keyAnalysis = 64;
constexpr int allAnalyses = 1 | 2 | 4 | 8 | 64;

/** The video sync description of a track (property 45): an XML text from the track's tags, so
    it goes through the checked reader. */
struct VideoSync
{
    int syncMode = -1;
    double beatDiffStartOffset = 0.0;
    double bpmRatio = 1.0;
    juce::String videoPath; // the linked video file: the link's "path"
};

VideoSync readVideoSync (const tracks::Track& track)
{
    VideoSync sync;
    // The link's stored XML: its display text is the linked title.
    const auto text = track.getValue (Ids::videoTrackMeta).getString();

    if (! text.trimStart().startsWith ("<"))
        return sync;

    core::XmlLimits limits;
    limits.maximumBytes = 64 * 1024;
    limits.maximumDepth = 8;
    const auto reading = core::readXml (text, limits);

    if (! reading)
        return sync;

    const auto& root = *reading.root;
    sync.syncMode = core::intAttribute (root, "syncMode", -1);
    sync.beatDiffStartOffset = core::doubleAttribute (root, "beatDiffStartOffset", 0.0);
    sync.bpmRatio = core::doubleAttribute (root, "bpmRatio", 1.0);
    sync.videoPath = root.getStringAttribute ("path");
    return sync;
}

double numberOf (const lube::Value& value)
{
    return value.toString().getDoubleValue();
}

std::uint64_t idOf (const tracks::Track* track)
{
    return track != nullptr ? track->getId().getValue() : 0;
}

} // namespace

//==============================================================================
void Player::copyCueLoops (tracks::CueLoops& to, const tracks::CueLoops& from)
{
    for (int i = 0; i < 32; ++i)
    {
        tracks::CueLoops::Entry entry;
        to.remove (i);

        if (from.get (i, entry))
        {
            to.set (i, entry.inMs, entry.outMs);
            to.setName (i, entry.name);
        }
    }
}

juce::String Player::getErrorText (int code) const
{
    return code == 0 ? juce::String() : MediaFormatManager::getErrorText (code);
}

bool Player::canLoad()
{
    return ! securityMode || isSafelyBreakable();
}

void Player::setLoadOptions (bool force, bool loadAudio, bool withVideo, vmod::PlayerController* requester)
{
    loadOptions = { force, loadAudio, withVideo, requester };
}

void Player::setLoading (bool isLoading)
{
    loading = isLoading;
    Arguments a;
    a.flags[0] = isLoading;
    a.flags[1] = hasMedia();
    forward (Kind::loadingStateChanged, a);
}

void Player::setPorts (const core::Ref<tracks::Track>& track)
{
    const juce::ScopedValueSetter<bool> mine (settingPorts, true);
    trackInput.setValue (track);
    loadedTrackPort.setValue (track);
}

void Player::portChanged (pipes::ConnectionPortBase* port)
{
    if (port == &trackInput && ! settingPorts)
        trackPortChanged();
}

void Player::trackPortChanged()
{
    auto track = trackInput.getValue();

    if (track == nullptr)
    {
        log ("unloaded");
        return;
    }

    juce::String name;
    track->getDisplayText (name);
    log ("load " + name);

    // The file must be there; remote tracks are not looked at.
    const auto location = track->getValue (Ids::fullpath).toString();

    if (! MediaFormatManager::isRemoteLocation (location) && ! tracks_db::checkTrackAvailability (*track))
    {
        setState (missingTrackState, false);
        syncLoadedItem();
        setPorts (loadedTrack);
        loadOptions = {};
        return;
    }

    const auto options = loadOptions;
    loadOptions = {};
    loadTrack (track, options.force, false, options.requester, false, options.loadAudio, options.withVideo);
}

bool Player::loadTrack (vmod::PlayerController* requester, const core::Ref<tracks::Track>& track, bool force, bool silent)
{
    return loadTrack (track, force, silent, requester, false, true, true);
}

bool Player::loadTrackAsClone (const core::Ref<tracks::Track>& track)
{
    return loadTrack (track, true, true, nullptr, true, true, loadRecord.withVideo);
}

bool Player::loadTrack (core::Ref<tracks::Track> track, bool force, bool silent, vmod::PlayerController* requester,
                        bool asClone, bool loadAudio, bool withVideo)
{
    if (track == nullptr)
        return false;

    Player* cloneSource = asClone ? loadRecord.cloneSource : nullptr;

    if (! asClone)
        cloneSourceItem = nullptr;

    // The location to open: a remote track is opened from its download id when it has one.
    auto location = track->getValue (Ids::fullpath).toString();

    if (location.startsWith ("remote-track://"))
        if (const auto download = getRemoteDownloadId (*track); download.isNotEmpty())
            location = download;

    const auto refuse = [&] {
        setLoading (false);

        if (asClone)
            setCloneDone (false);

        return false;
    };

    if (auto* centre = control::ControlCenter::getInstance())
        centre->setNormalisedValuesApplyDirectly (false);

    // Clone: a track another deck holds is cloned by the deck views, unless the automatic
    // player asked for it.
    const vmod::PlayerController* autoPlay = vmod::AutoPlayController::getInstanceWithoutCreating();
    if (loadAudio && ! asClone && (autoPlay == nullptr || requester != autoPlay))
    {
        for (auto* other : getDecks())
        {
            if (other == this || other == nullptr)
                continue;

            if (other->loadedTrack == track || other->videoTrack == track)
            {
                cloneSourceItem = other->loadedTrack == track ? other->loadedTrack : other->videoTrack;
                loadRecord.cloneSource = other;
                loadRecord.withVideo = withVideo;
                setCloneDone (false);
                Arguments a;
                a.source = other;
                forward (Kind::cloneRequested, a);
                return isCloneDone();
            }
        }
    }

    if (! loading)
        setLoading (true);

    if (processor == nullptr || (! canLoad() && ! force))
        return refuse();

    // A virtual track plays a segment of another file.
    isVirtualTrack = false;
    segmentStart = segmentEnd = segmentLength = 0.0;
    segmentFlags = 0;

    if (location.endsWithIgnoreCase (".zindomedia"))
    {
        tracks::VirtualTrack virtualTrack;
        virtualTrack.read (juce::File (location));

        if (virtualTrack.isValid())
        {
            isVirtualTrack = true;
            location = virtualTrack.getAudioPath();
            segmentStart = virtualTrack.getAudioStart();
            segmentLength = virtualTrack.getLength();
            segmentEnd = segmentStart + segmentLength;
            segmentFlags = 1;
        }
    }

    if (withVideo)
    {
        const auto sync = readVideoSync (*track);
        juce::String videoPath = sync.videoPath;

        if (asClone && cloneSource != nullptr && cloneSource->videoTrack != nullptr)
            setVideoTrackById (cloneSource->videoTrack->getId());
        else if (! isVirtualTrack && videoPath.isNotEmpty())
        {
            if (videoPath.startsWith ("device://") || (juce::File::isAbsolutePath (videoPath) && juce::File (videoPath).existsAsFile()))
            {
                // The separate video track is the collection row the track names.
                const auto videoId = track->getValue (Ids::videoTrackId).toString().getLargeIntValue();

                if (videoId > 0)
                    setVideoTrackById (lube::Id (static_cast<std::uint64_t> (videoId)));
                else
                    setVideoTrack (track);
            }
            else
                presentVideoAlert ("The video file of this track cannot be found:\n" + videoPath);
        }
        else
            setVideoTrack (track);

        const bool separate = hasSeparateVideoTrack();
        announceVideo (videoPath.isNotEmpty() ? videoPath : location, idOf (videoTrack != nullptr ? videoTrack.get() : track.get()),
                       ! isVirtualTrack && videoPath.isNotEmpty() && videoPath != location, separate);
    }

    if (! loadAudio)
    {
        setLoading (false);
        return true;
    }

    if (withVideo)
    {
        const auto sync = readVideoSync (*track);
        syncMode = sync.syncMode;
        beatDiffStartOffset = sync.beatDiffStartOffset;
        bpmRatio = sync.bpmRatio;
    }

    // The same track again restarts it from its main cue point.
    if (hasMedia() && loadedTrack == track)
    {
        endStutter();
        releaseHold();
        processor->resetDeck (false, false, false, false);
        applyMainCue (cueLoops);
        setLoading (false);

        if (asClone)
        {
            setCloneDone (true);
            Arguments a;
            a.source = cloneSource;
            forward (Kind::cloneCompleted, a);
        }

        return true;
    }

    auto* manager = MediaFormatManager::getInstance();

    if (manager == nullptr)
        return refuse();

    if (readerRequestPending)
    {
        manager->cancelReaderRequest (readerRequest);
        readerRequestPending = false;
    }

    loadRecord.location = location;
    loadRecord.requester = requester;
    loadRecord.loadAudio = loadAudio;
    loadRecord.force = force;
    loadRecord.asClone = asClone;
    loadRecord.withVideo = withVideo;
    loadRecord.silentLoad = silent;
    loadRecord.cloneSource = cloneSource;
    loadRecord.segmentStart = isVirtualTrack ? segmentStart : -1.0;
    loadRecord.segmentLength = isVirtualTrack ? segmentLength : 0.0;
    pendingTrack = track;

    int status = 0;
    bool silentOut = false, subsectionOut = false;
    std::int64_t handle = 0;
    auto* reader = manager->createReaderAsync (location, status, tracks::isVideoMedia (*track), silentOut, subsectionOut,
                                               loadRecord.segmentStart, loadRecord.segmentLength,
                                               isVirtualTrack ? (segmentFlags & 1) != 0 : true, &Player::readerReadyCallback,
                                               this, handle);
    loadRecord.silent = silentOut;
    loadRecord.subsection = subsectionOut;

    if (reader == nullptr && status == MediaFormatManager::fileNotFound)
    {
        readerRequestPending = false;
        pendingTrack = nullptr;
        setState (missingTrackState, ! silent);

        if (withVideo)
            clearVideo();

        setLoading (false);

        if (asClone)
            setCloneDone (false);

        return false;
    }

    if (reader == nullptr)
    {
        readerRequest = handle;
        readerRequestPending = true;
    }

    // A load onto a deck that holds a track lets that one go as soon as the request is made.
    if (hasMedia())
    {
        if (! unloadTrack (requester, false, false, false, loadAudio, false))
        {
            if (readerRequestPending)
                manager->cancelReaderRequest (readerRequest);

            readerRequestPending = false;

            if (reader != nullptr)
                manager->releaseReader (reader);

            if (withVideo)
                clearVideo();

            pendingTrack = nullptr;
            return refuse();
        }
    }

    if (reader != nullptr)
        readerReady (reader, status);

    return true;
}

void Player::readerReadyCallback (void* context, juce::AudioFormatReader* reader, int status)
{
    static_cast<Player*> (context)->readerReady (reader, status);
}

bool Player::waitForEngine (const std::function<bool()>& done, int maxTries)
{
    // The engine takes a new source at the start of its next block.
    for (int tries = 0; tries < maxTries; ++tries)
    {
        if (done())
            return true;

        juce::Thread::sleep (1);
    }

    return done();
}

void Player::readerReady (juce::AudioFormatReader* reader, int status)
{
    readerRequestPending = false;
    auto* manager = MediaFormatManager::getInstance();
    const auto record = loadRecord;
    auto track = pendingTrack;
    pendingTrack = nullptr;

    std::unique_ptr<MediaSource> source;

    if (reader != nullptr && manager != nullptr && processor != nullptr)
    {
        source.reset (manager->createMediaSource (record.location, reader, status, record.silent, record.subsection,
                                                  record.segmentStart, record.segmentLength));

        if (reader != nullptr)
            manager->releaseReader (reader);
    }
    else if (reader != nullptr && manager != nullptr)
        manager->releaseReader (reader);

    if (source == nullptr || track == nullptr)
    {
        if (record.withVideo)
            clearVideo();

        setState (status != 0 ? status : MediaFormatManager::unspecifiedError, ! record.silentLoad);
        setLoading (false);
        notifyTrackLoaded (record.requester, nullptr);

        if (record.asClone)
            setCloneDone (false);

        return;
    }

    if (isMessageThread())
        for (auto* l : std::vector<PlayerListener*> (listeners))
            l->trackAboutToChange (this);

    loadedTrack = track;
    setPorts (track);
    listenToTrack (track.get(), true);

    auto* handedOver = source.get();
    processor->setMedia (std::move (source));

    if (! waitForEngine ([this] { return ! processor->isMediaPending(); }))
    {
        processor->clearPendingMedia();
        setState (busyState, ! record.silentLoad);
        setLoading (false);
        notifyTrackLoaded (record.requester, nullptr);
        listenToTrack (track.get(), false);
        loadedTrack = nullptr;
        media = nullptr;
        setPorts (nullptr);

        if (record.withVideo)
            clearVideo();

        if (record.asClone)
            setCloneDone (false);

        return;
    }

    media = handedOver;
    loaded = true;
    setState (0, false);
    resetDeckState (true, record.force, true, true, resetPitchAtLoad, true);
    forward (Kind::trackChanged);

    setTrackLength (media->getLengthMs());
    // The deck's copy starts as the track's; its locators are then taken over one by one.
    const auto stored = track->getCueLoops();
    const tracks::CueLoops trackCues = stored != nullptr ? tracks::CueLoops (*stored) : tracks::CueLoops();
    copyCueLoops (cueLoops, trackCues);
    applyTrackCueLoops (trackCues);
    media->setTempo (static_cast<float> (numberOf (track->getValue (Ids::bpm))));

    if (readTrackGainAtLoad)
        applyAutoGain();
    else
        setGain (0.0, false);

    setKeyText (track->getValue (Ids::key).toString());

    const int missing = applyAnalysisResultFor (track.get());

    // The DJ waits for the grid of the loaded track: its analysis goes before the background
    // analyses queued by imports (a queued one of its own is started again ahead of them).
    if (missing != 0)
        if (auto* collectionTrack = dynamic_cast<tracks_db::CollectionTrack*> (track->getSourceTrack()))
            if (auto* owner = AnalysisTaskOwner::getInstance())
                owner->reanalyseNow (collectionTrack, missing, true);

    forward (Kind::directionChanged);

    // The reset and the cue seek are carried out by the next block; a play asked for after the
    // load must not land in that same block, where the reset's pause would undo it.
    // A deck that is not processed (its idle take-over takes no commands) is not waited for
    // longer than a few blocks.
    const double blockMs = processor->getSampleRate() > 0.0 && processor->getBlockSize() > 0
                               ? 1000.0 * processor->getBlockSize() / processor->getSampleRate()
                               : 12.0;
    waitForEngine ([this] { return ! processor->hasPendingCommandRequests(); }, juce::jlimit (5, maxMediaWaits, juce::roundToInt (3.0 * blockMs) + 5));

    track->setStatusValue (loadedOnDeckKind + deckIndex, 1.0f);
    playedMs = 0.0;
    playedCounting = false;
    playedMarked = false;
    setLoading (false);
    notifyTrackLoaded (record.requester, track.get());
    notifyTrackLoadDone (record.requester, track.get());
    setTrackLength (record.requester, getLength());

    if (record.asClone)
    {
        setCloneDone (true);
        Arguments a;
        a.source = record.cloneSource;
        forward (Kind::cloneCompleted, a);
    }
}

bool Player::releaseTrack() { return unloadTrack (nullptr, false, false, false, true, true); }

bool Player::unloadTrack (vmod::PlayerController* requester) { return unloadTrack (requester, false, false, false, true, true); }

bool Player::unloadTrack()
{
    log ("unloadTrack");
    busy = false;
    const bool done = unloadTrack (nullptr, false, false, false, true, true);

    // A track the engine never took (no engine, a refused load) leaves the port too.
    if (! done && loadedTrack == nullptr && trackInput.getValue() != nullptr)
        setPorts (nullptr);

    return done;
}

bool Player::unloadTrack (vmod::PlayerController* requester, bool silent, bool restoreExternalMode, bool checkSecurity,
                          bool keepVideoListener, bool withVideo)
{
    if (! loaded || ! hasMedia())
        return false;

    if (checkSecurity && ! processor->isExternallyControlled() && ! canLoad())
        return false;

    processor->setMedia (nullptr);

    if (! waitForEngine ([this] { return ! processor->isMediaPending() && ! processor->hasTrack(); }))
    {
        processor->clearPendingMedia();
        setState (busyState, ! silent);
        return false;
    }

    media = nullptr;

    if (loadedTrack != nullptr)
    {
        if (! (loadedTrack == videoTrack && ! withVideo))
            listenToTrack (loadedTrack.get(), false);

        loadedTrack->clearStatusFlag (loadedOnDeckKind + deckIndex);
        notifyTrackUnloaded (requester, loadedTrack.get());
    }

    if (withVideo && videoTrack != nullptr)
    {
        if (! (videoTrack == loadedTrack && ! keepVideoListener))
            listenToTrack (videoTrack.get(), false);

        setVideoTrack (nullptr);
    }

    loop = Loop();
    auto old = loadedTrack;
    loadedTrack = nullptr;
    setPorts (nullptr);
    loaded = false;

    resetDeckState (true, restoreExternalMode, true, true, false, true);
    keyText = {};
    forward (Kind::trackChanged);

    if (! withVideo)
        setVideoTrack (videoTrack);
    else
    {
        // The plug-in hears of an unloaded deck once: no path, no track, no flags.
        announceVideo ({}, 0, false, false);
    }

    Arguments a;
    a.loop = getCurrentLoop();
    forward (Kind::activeLoopChanged, a);
    setGain (0.0, false);
    processor->collectRetiredMedia();
    setLoading (loading);
    return true;
}

//==============================================================================
// Video.

void Player::presentVideoAlert (const juce::String& message)
{
    Alert alert;
    alert.title = "Video Track Loading Error";
    alert.message = message;
    alert.buttons.add ("Cancel");
    presentAlert (alert);
}

void Player::clearVideo()
{
    setVideoTrack (nullptr);

    if (auto* plugins = PluginManager::getInstanceWithoutCreating())
        plugins->deckTrackInfo (deckIndex + 1, {}, 0, false, false);
}

void Player::announceVideo (const juce::String& location, std::uint64_t id, bool differs, bool separate)
{
    if (auto* plugins = PluginManager::getInstanceWithoutCreating())
        plugins->deckTrackInfo (deckIndex + 1, location, id, differs, separate);
}

void Player::setVideoTrack (const core::Ref<tracks::Track>& track)
{
    if (videoTrack != nullptr && idOf (videoTrack.get()) != idOf (loadedTrack.get()))
    {
        listenToTrack (videoTrack.get(), false);
        videoTrack->clearStatusFlag (loadedOnDeckKind + deckIndex);
    }

    videoTrack = track != nullptr && tracks::isVideoMedia (*track) ? track : nullptr;
    syncMode = -1;

    if (videoTrack != nullptr)
    {
        videoTrack->setStatusValue (loadedOnDeckKind + deckIndex, 1.0f);

        if (videoTrack != loadedTrack)
            listenToTrack (videoTrack.get(), true);
    }

    // Decks A and B offer their video to drags onto the video views.
    if (deckIndex < 2)
    {
        const auto key = deckIndex == 0 ? "cloneVideoPlayerA" : "cloneVideoPlayerB";
        // The pool is gone for good once the program has shut it down.
        if (auto* pool = stuff::DragAndDropDataPool::getInstance())
        {
            if (videoTrack != nullptr)
                pool->set (key, lube::Value (static_cast<std::int64_t> (videoTrack->getId().getValue())));
            else
                pool->remove (key);
        }
    }
}

namespace
{
Player::RowFinder& rowFinder()
{
    static Player::RowFinder finder;
    return finder;
}
} // namespace

void Player::setRowFinder (RowFinder finder) { rowFinder() = std::move (finder); }

void Player::setVideoTrackById (lube::Id id)
{
    core::Ref<tracks::Track> row;

    if (id.isValid() && rowFinder())
        row = rowFinder() (id);

    setVideoTrack (row);
}

core::Ref<tracks::Track> Player::takeCloneSourceItem()
{
    auto item = cloneSourceItem;
    cloneSourceItem = nullptr;
    return item;
}

bool Player::hasSeparateVideoTrack() const
{
    return ! isVirtualTrack && loadedTrack != nullptr && videoTrack != nullptr && idOf (loadedTrack.get()) != idOf (videoTrack.get());
}

//==============================================================================
// The loaded track's rows and analysis.

void Player::listenToTrack (tracks::Track* track, bool listen)
{
    if (track == nullptr)
        return;

    if (listen)
        track->addRowListener (this);
    else
        track->removeRowListener (this);

    if (auto result = track->getAnalysisResult (false); result != nullptr)
    {
        if (listen)
            result->addListener (this);
        else
            result->removeListener (this);
    }
}

int Player::applyAnalysisResultFor (tracks::Track* track)
{
    if (track == nullptr || media == nullptr || media->getLengthMs() <= 0.0)
        return allAnalyses;

    auto result = track->getAnalysisResult (true);

    if (result == nullptr || result->isEmpty())
        return allAnalyses;

    int missing = 0;

    if (result->hasBeatGrid())
    {
        std::unique_ptr<tracks::BeatGridBase> analysed;
        result->copyBeatGrid (analysed);

        if (analysed != nullptr && isVirtualTrack)
            analysed = analysed->extract (segmentStart, segmentLength);

        const double firstBeat = analysed != nullptr && ! analysed->isEmpty() ? analysed->getFirstBeat (0.0) : -1.0;
        setDeckBeatGrid (std::move (analysed));

        // A track without a main cue point gets one on the grid's first beat.
        if (! cueLoops.has (8) && firstBeat >= 0.0)
        {
            setCuePoint (false, firstBeat, false);

            if (! isPlaying() && getPosition() == 0.0 && ! isExternallyControlled())
                seekToRatio (false, get (P::cuePointParam), false, false);
        }
    }
    else
    {
        missing |= tempoAnalysis;
        setDeckBeatGrid (nullptr);
    }

    if ((! result->hasGain() || ! result->hasPeakLevel()) && ! isVirtualTrack)
        missing |= gainAnalysis;

    if (! result->hasKey() && keyText.isEmpty())
        missing |= keyAnalysis;

    return missing;
}

double Player::limitAutoGain (double storedDb, float peakDb) noexcept
{
    if (std::isnan (storedDb))
        return 0.0;
    // Without a measured peak the track may already reach full scale. A boost lifts the loudest
    // sample up to the outputs' ceiling, not to full scale: a mastered track then plays as it
    // is, without the limiters acting and without the clip lamp.
    const double headroom = std::isnan (peakDb) ? 0.0 : outputCeilingDb - static_cast<double> (peakDb);
    return std::min (storedDb, std::max (0.0, headroom));
}

void Player::applyAutoGain()
{
    applyAutoGain (loadedTrack != nullptr ? numberOf (loadedTrack->getValue (Ids::gainDb)) : 0.0);
}

void Player::applyAutoGain (double storedDb)
{
    if (loadedTrack == nullptr)
        return;
    const auto result = loadedTrack->getAnalysisResult (true);
    const float peakDb = result != nullptr ? result->getPeakDb() : std::numeric_limits<float>::quiet_NaN();
    setGain (limitAutoGain (storedDb, peakDb), false);
}

void Player::analysisResultChanged (tracks_db::AnalysisResult*, int changes)
{
    if ((changes & ~static_cast<int> (tracks_db::AnalysisResult::peaksChange)) != 0)
        applyAnalysisResultFor (loadedTrack.get());
    // The peak level measured after the load lifts the limit on the gain.
    if ((changes & static_cast<int> (tracks_db::AnalysisResult::gainChange)) != 0 && loadedTrack != nullptr && readTrackGainAtLoad)
        applyAutoGain();

    if ((changes & tracks_db::AnalysisResult::peaksChange) != 0)
        for (auto* l : std::vector<PlayerListener*> (listeners))
            l->peaksChanged (this);
}

void Player::rowPropertyChanged (stuff::Row* row, lube::Id property, const lube::Value& value)
{
    const bool isLoaded = row == loadedTrack.get();

    switch (property.getValue())
    {
        case Ids::bpm.getValue():
            if (isLoaded && media != nullptr)
                media->setTempo (static_cast<float> (numberOf (value)));
            forward (Kind::trackModified);
            break;
        case Ids::name.getValue():
        case Ids::artist.getValue():
        case Ids::album.getValue():
        case Ids::genre.getValue(): forward (Kind::trackModified); break;
        case Ids::gainDb.getValue():
            // The deck's own gain written back to the track is already applied.
            if (isLoaded && ! storingGain)
                applyAutoGain (numberOf (value));
            break;
        case Ids::artwork.getValue():
            if (isLoaded)
                for (auto* l : std::vector<PlayerListener*> (listeners))
                    l->artworkChanged (this);
            break;
        case Ids::videoTrackMeta.getValue():
            if (isLoaded && value.toString().isNotEmpty())
            {
                const auto sync = readVideoSync (*loadedTrack);
                syncMode = sync.syncMode;
                beatDiffStartOffset = sync.beatDiffStartOffset;
                bpmRatio = sync.bpmRatio;
            }
            break;
        case Ids::key.getValue():
            if (isLoaded)
                setKeyText (value.toString());
            break;
        case Ids::cueLoops.getValue():
            if (isLoaded)
                if (auto cues = loadedTrack->getCueLoops(); cues != nullptr)
                    for (int i = 0; i < 8; ++i)
                        syncLocatorFromTrack (*cues, i);
            break;
        default: break;
    }
}

} // namespace velqa
