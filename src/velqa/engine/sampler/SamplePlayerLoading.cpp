#include "velqa/engine/sampler/SamplePlayer.h"

#include "velqa/engine/player/AnalysisTask.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/SampleTracks.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks/BeatGridBase.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/VirtualTrack.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/media/SampleMemory.h"
#include "velqa/engine/player/AnalysisTaskOwner.h"
#include "velqa/engine/player/MemoryTrack.h"
#include "velqa/engine/player/PartialTrack.h"
#include "velqa/engine/sampler/SamplePlayerAudioProcessor.h"

namespace velqa
{

namespace
{

namespace Ids = tracks::TrackPropertyIds;
using P = SamplePlayerAudioProcessor;

constexpr lube::Id warpModeProperty = 12288;
constexpr lube::Id rollProperty = 12292;
constexpr lube::Id playModeProperty = 12293;
constexpr lube::Id remoteServiceProperty = 51;
constexpr lube::Id keyerProperty = 58;
constexpr int allAnalyses = 111;

double numberOf (const lube::Value& value) { return value.isUndefined() ? 0.0 : value.toString().getDoubleValue(); }
bool hasValue (const lube::Value& value) { return ! value.isUndefined() && value.toString().isNotEmpty(); }

} // namespace

juce::String SamplePlayer::getErrorText (int code) const
{
    return code == 0 ? juce::String() : MediaFormatManager::getErrorText (code);
}

void SamplePlayer::setLoadOptions (bool force, vmod::PlayerController* requester)
{
    loadForce = force;
    loadRequester = requester;
}

void SamplePlayer::setLoading (bool isLoading)
{
    loading = isLoading;
    Arguments a;
    a.flags[0] = isLoading;
    a.flags[1] = hasMedia();
    forward (Kind::loadingStateChanged, a);
}

void SamplePlayer::setPorts (const core::Ref<tracks::Track>& track)
{
    const juce::ScopedValueSetter<bool> mine (settingPorts, true);
    trackInput.setValue (track);
    loadedTrackPort.setValue (track);
}

void SamplePlayer::portChanged (pipes::ConnectionPortBase* port)
{
    if (port == &trackInput && ! settingPorts)
        trackPortChanged();
}

void SamplePlayer::trackPortChanged()
{
    auto track = trackInput.getValue();

    if (track != nullptr)
    {
        const auto location = track->getValue (Ids::fullpath).toString();

        if (! MediaFormatManager::isRemoteLocation (location) && ! tracks_db::checkTrackAvailability (*track))
        {
            setState (missingTrackState, false);
            syncLoadedItem();
            return;
        }
    }

    const bool force = loadForce;
    auto* requester = loadRequester;
    loadForce = false;
    loadRequester = nullptr;
    loadSample (track, force, false, requester);

    // A refused load leaves the port holding what the slot holds.
    if (trackInput.getValue() != loadedTrack)
        setPorts (loadedTrack);
}

bool SamplePlayer::loadTrack (vmod::PlayerController* requester, const core::Ref<tracks::Track>& track, bool force, bool silent)
{
    return loadSample (track, force, silent, requester);
}

bool SamplePlayer::unloadTrack (vmod::PlayerController* requester) { return unloadSample (requester, false, false); }
bool SamplePlayer::releaseTrack() { return unloadSample (this, false, false); }

bool SamplePlayer::waitForEngine (const std::function<bool()>& done)
{
    for (int tries = 0; tries < maxMediaWaits; ++tries)
    {
        if (done())
            return true;

        juce::Thread::sleep (1);
    }

    return done();
}

bool SamplePlayer::loadSample (core::Ref<tracks::Track> track, bool force, bool silent, vmod::PlayerController* requester)
{
    if (isSamplerLocked())
        return false;

    if (! loading)
        setLoading (true);

    const auto refuse = [this] {
        if (loading)
            setLoading (false);
        return false;
    };

    if (processor == nullptr || (! mayQuit() && ! force) || track == nullptr)
        return refuse();

    // The same track again: rewound and reset, nothing reopened.
    if (hasMedia() && loadedTrack == track)
    {
        processor->reset();
        setLoading (false);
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

    if (requester == nullptr)
        requester = this;

    auto* memory = dynamic_cast<MemoryTrack*> (track.get());
    auto* partial = dynamic_cast<PartialTrack*> (track.get());
    juce::String location = track->getValue (Ids::fullpath).toString();
    segment = false;
    segmentStart = segmentLength = 0.0;
    segmentFlags = 0;
    bpmRatio = 1.0;

    if (partial != nullptr)
    {
        segment = true;
        segmentStart = partial->getRangeStartMs();
        segmentLength = partial->getRangeLengthMs();
        segmentFlags = partial->getHotSamplingMode();
    }
    else if (location.endsWithIgnoreCase (".zindomedia"))
    {
        tracks::VirtualTrack virtualTrack;
        virtualTrack.read (juce::File (location));

        if (virtualTrack.isValid())
        {
            segment = true;
            segmentStart = virtualTrack.getAudioStart();
            segmentLength = virtualTrack.getLength();
            segmentFlags = virtualTrack.getAudioPath().isEmpty() ? 2 : 3;
            bpmRatio = virtualTrack.getTempoRatio();
            location = virtualTrack.getAudioPath().isNotEmpty() ? virtualTrack.getAudioPath() : virtualTrack.getVideoPath();
        }
    }

    loadRecord = {};
    loadRecord.requester = requester;
    loadRecord.silent = silent;
    loadRecord.force = force;
    loadRecord.memoryTrack = memory != nullptr;

    if (memory != nullptr)
    {
        if (hasMedia() && ! unloadSample (requester, false, false))
            return refuse();

        pendingTrack = track;
        readerReady (static_cast<juce::AudioFormatReader*> (static_cast<ExtendedAudioFormatReader*> (memory->getReader())), 0);
        return true;
    }

    if (location.startsWith ("remote-track://"))
        if (const auto download = getRemoteDownloadId (*track); download.isNotEmpty())
            location = download;

    const bool video = tracks::isVideoMedia (*track);
    loadRecord.location = location;
    pendingTrack = track;

    int status = 0;
    bool silentOut = false, subsectionOut = false;
    std::int64_t handle = 0;
    auto* reader = manager->createReaderAsync (location, status, video, silentOut, subsectionOut, segment ? segmentStart : -1.0,
                                               segment ? segmentLength : 0.0, segment ? (segmentFlags & 1) != 0 : true,
                                               &SamplePlayer::readerReadyCallback, this, handle);
    loadRecord.silentReader = silentOut;
    loadRecord.subsection = subsectionOut;

    if (reader == nullptr)
    {
        if (status == MediaFormatManager::fileNotFound)
        {
            pendingTrack = nullptr;
            setState (missingTrackState, ! silent);
            return refuse();
        }

        readerRequest = handle;
        readerRequestPending = true;
    }

    if (hasMedia() && ! unloadSample (requester, false, false))
    {
        if (readerRequestPending)
            manager->cancelReaderRequest (readerRequest);

        readerRequestPending = false;

        if (reader != nullptr)
            manager->releaseReader (reader);

        pendingTrack = nullptr;
        return refuse();
    }

    if (reader != nullptr)
        readerReady (reader, status);

    return true;
}

void SamplePlayer::readerReadyCallback (void* context, juce::AudioFormatReader* reader, int status)
{
    static_cast<SamplePlayer*> (context)->readerReady (reader, status);
}

void SamplePlayer::readerReady (juce::AudioFormatReader* reader, int status)
{
    readerRequestPending = false;
    readerRequest = 0;
    auto* manager = MediaFormatManager::getInstance();
    const auto record = loadRecord;
    auto track = pendingTrack;
    pendingTrack = nullptr;

    std::unique_ptr<MediaSource> source;

    if (reader != nullptr && manager != nullptr && processor != nullptr)
    {
        source.reset (manager->createMediaSource (record.location, reader, status, record.silentReader, record.subsection,
                                                  segment ? segmentStart : -1.0, segment ? segmentLength : 0.0));

        if (reader != nullptr)
            manager->releaseReader (reader);
    }
    else if (reader != nullptr && manager != nullptr)
        manager->releaseReader (reader);

    if (source == nullptr || track == nullptr)
    {
        if (track == capturedSample)
            capturedSample = capturedSampleVideo = nullptr;

        setState (status != 0 ? status : MediaFormatManager::unspecifiedError, ! record.silent);
        setLoading (false);
        notifyTrackLoaded (record.requester, nullptr);
        return;
    }

    if (isMessageThread())
        for (auto* l : std::vector<SamplePlayerListener*> (listeners))
            l->sampleAboutToChange (this);

    loadedTrack = track;
    // Each sample brings its own video: a capture's the deck's, any other none.
    captureVideoTrack = track == capturedSample ? capturedSampleVideo : nullptr;
    capturedSample = capturedSampleVideo = nullptr;
    auto* bankTrack = dynamic_cast<tracks_db::SampleTrack*> (track.get());
    const auto& warpValue = track->getValue (warpModeProperty);
    const int warpMode = hasValue (warpValue) ? static_cast<int> (numberOf (warpValue)) : 2;

    if (warpMode != 2)
    {
        setSynced (true);
        setWarpMode (warpMode);
    }
    else if (bankTrack != nullptr)
        setSynced (false);

    if (bankTrack != nullptr)
    {
        const auto& roll = track->getValue (rollProperty);
        const auto& mode = track->getValue (playModeProperty);
        rollingFrequency.store (hasValue (roll) ? static_cast<int> (numberOf (roll)) : noRoll);
        applyRollLength();
        forward (Kind::rollingFrequencyChanged);
        setPlaybackMode (hasValue (mode) ? static_cast<int> (numberOf (mode)) : 0);
    }

    setPorts (track);
    listenToTrack (track.get(), true);

    auto* handedOver = source.get();
    processor->setMediaSource (std::move (source));

    if (! waitForEngine ([this, handedOver] { return processor->getMediaSource() == handedOver; }))
    {
        processor->clearPendingSource();
        setState (busyState, ! record.silent);
        setLoading (false);
        listenToTrack (track.get(), false);
        loadedTrack = nullptr;
        captureVideoTrack = nullptr;
        setPorts (nullptr);
        notifyTrackLoaded (record.requester, nullptr);
        return;
    }

    loaded = true;
    setState (0, false);
    processor->setBeatGrid (nullptr);
    processor->reset();

    // The bank's roll was asked for before the engine held the new sample, which then came
    // with the whole sample as its region: the roll is applied again to the sample now held.
    if (bankTrack != nullptr)
        applyRollLength();

    forward (Kind::sampleChanged);
    forward (Kind::keyerChanged);
    refreshLoopInfo();
    {
        Arguments a;
        a.loop = loopInfo;
        forward (Kind::activeLoopChanged, a);
    }
    handedOver->setTempo (static_cast<float> (numberOf (track->getValue (Ids::bpm))));
    setGain (readTrackGainAtLoad ? numberOf (track->getValue (Ids::gainDb)) : 0.0, false);
    setKeyText (track->getValue (Ids::key).toString());

    core::Ref<tracks_db::AnalysisResult> result;

    if (auto* memory = dynamic_cast<MemoryTrack*> (track.get()))
        result = memory->getAnalysis();
    else
        result = track->getAnalysisResult (true);

    const int needed = applyAnalysisResult (result.get());

    if (! record.memoryTrack && needed != 0)
        if (auto* collectionTrack = dynamic_cast<tracks_db::CollectionTrack*> (track->getSourceTrack()))
            if (auto* owner = AnalysisTaskOwner::getInstance())
                owner->reanalyse (collectionTrack, needed, true);

    notifyTrackLoaded (record.requester, track.get());
    notifyTrackLoadDone (record.requester, track.get());
    setTrackLength (record.requester, getLength());
    setLoading (false);
}

int SamplePlayer::applyAnalysisResult (tracks_db::AnalysisResult* result)
{
    auto* source = getMediaSource();

    if (source == nullptr || source->getLengthInSamples() <= 0)
        return 1;

    if (result == nullptr || result->isEmpty())
        return allAnalyses;

    int needed = 0;
    std::unique_ptr<tracks::BeatGridBase> grid;

    if (result->hasBeatGrid())
        result->copyBeatGrid (grid);

    if (grid == nullptr)
    {
        needed |= 4 | 1;
        processor->setBeatGrid (nullptr);
    }
    else
    {
        if (segment)
            grid = grid->extract (segmentStart, segmentLength);

        processor->setBeatGrid (std::move (grid));
    }

    if (! result->hasPeaks() && (! segment || (segmentFlags & 1) != 0))
        needed |= 2 | 1;

    return needed;
}

bool SamplePlayer::unloadSample (vmod::PlayerController* requester, bool silent, bool checkSecurity)
{
    if (! loaded || processor == nullptr || processor->getMediaSource() == nullptr)
        return false;

    if (checkSecurity && ! canLoad())
        return false;

    captureVideoTrack = nullptr;
    processor->setMediaSource (nullptr);

    if (! waitForEngine ([this] { return processor->getMediaSource() == nullptr; }))
    {
        processor->clearPendingSource();
        setState (busyState, ! silent);
        return false;
    }

    auto track = loadedTrack;

    if (track != nullptr)
    {
        listenToTrack (track.get(), false);
        notifyTrackUnloaded (requester != nullptr ? requester : this, track.get());
    }

    if (isMessageThread())
        for (auto* l : std::vector<SamplePlayerListener*> (listeners))
            l->sampleAboutToChange (this);

    loadedTrack = nullptr;
    setPorts (nullptr);

    rollingFrequency.store (noRoll);
    applyRollLength();
    forward (Kind::rollingFrequencyChanged);
    setPlaybackMode (0);

    loaded = false;
    processor->setBeatGrid (nullptr);
    processor->reset();
    setKeyText ({});
    forward (Kind::sampleChanged);
    refreshLoopInfo();
    {
        Arguments a;
        a.loop = loopInfo;
        forward (Kind::activeLoopChanged, a);
    }
    setGain (0.0, false);
    processor->collectRetired();
    setLoading (loading);
    return true;
}

void SamplePlayer::replaceLoadedTrack (const core::Ref<tracks::Track>& track)
{
    listenToTrack (loadedTrack.get(), false);
    loadedTrack = track;
    setPorts (track);
    listenToTrack (track.get(), true);
}

void SamplePlayer::listenToTrack (tracks::Track* track, bool listen)
{
    if (track == nullptr)
        return;

    if (listen)
        track->addRowListener (this);
    else
        track->removeRowListener (this);

    if (dynamic_cast<MemoryTrack*> (track) != nullptr)
        return;

    if (auto result = track->getAnalysisResult (false); result != nullptr)
    {
        if (listen)
            result->addListener (this);
        else
            result->removeListener (this);
    }
}

void SamplePlayer::analysisResultChanged (tracks_db::AnalysisResult*, int changes)
{
    if ((changes & 1) != 0 && loadedTrack != nullptr)
        if (auto result = loadedTrack->getAnalysisResult (true); result != nullptr)
            applyAnalysisResult (result.get());
}

void SamplePlayer::rowPropertyChanged (stuff::Row* row, lube::Id property, const lube::Value& value)
{
    if (row != loadedTrack.get())
        return;

    switch (property.getValue())
    {
        case Ids::bpm.getValue():
            if (auto* source = getMediaSource())
                source->setTempo (static_cast<float> (numberOf (value)));
            forward (Kind::sampleModified);
            break;
        case Ids::name.getValue(): forward (Kind::sampleModified); break;
        case Ids::gainDb.getValue(): setGain (numberOf (value), false); break;
        case Ids::key.getValue(): setKeyText (value.toString()); break;
        case keyerProperty.getValue(): forward (Kind::keyerChanged); break;
        default: break;
    }
}

} // namespace velqa
