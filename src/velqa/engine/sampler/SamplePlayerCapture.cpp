#include "velqa/engine/sampler/SamplePlayer.h"

#include "tracks-db/CollectionTrack.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/SampleMemory.h"
#include "velqa/engine/player/HotSampleTracks.h"
#include "velqa/engine/player/MemoryTrack.h"
#include "velqa/engine/player/PartialTrack.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"

namespace velqa
{

namespace
{

namespace Ids = tracks::TrackPropertyIds;
constexpr lube::Id warpModeProperty = 12288;
constexpr lube::Id analysisStatusProperty = 54;
constexpr int analysed = 5;

int analysisStatusOf (tracks::Track& track)
{
    if (auto* collectionTrack = dynamic_cast<tracks_db::CollectionTrack*> (track.getSourceTrack()))
        return collectionTrack->getAnalysisStatus();

    return tracks_db::getAnalysisStatusFromCode (track.getValue (analysisStatusProperty).toString());
}

} // namespace

int SamplePlayer::captureFromDeck (int step, int mode)
{
    if (isSamplerLocked())
        return 0;

    auto* deck = velqa::Player::findDeck (getSamplerCode() == 16 ? 0 : 1);

    if (deck == nullptr)
        return 0;

    const auto deckTrack = deck->getLoadedTrack();

    if (deckTrack == nullptr || analysisStatusOf (*deckTrack) != analysed)
        return 0;

    int pluginFlags = 0;
    {
        std::function<int()> query;
        {
            const std::lock_guard<std::mutex> guard (servicesMutex());
            query = videoPluginFlagsQuery();
        }

        if (query)
            pluginFlags = query();
    }

    // The video track goes along when the video host shows this deck's separate video.
    captureBeatGrid.reset();
    core::Ref<tracks::Track> video;

    if (deck->hasSeparateVideoTrack() && (pluginFlags & 2) != 0)
    {
        video = deck->getVideoTrack();

        if (auto* collectionTrack = dynamic_cast<tracks_db::CollectionTrack*> (video->getSourceTrack()))
            if (auto result = collectionTrack->getAnalysisResult (true); result != nullptr && result->hasBeatGrid())
                result->copyBeatGrid (captureBeatGrid);
    }

    auto* deckEngine = deck->getAudioProcessor();
    const double deckRate = deckEngine != nullptr ? deckEngine->getSampleRate() : 44100.0;
    core::Ref<tracks::Track> hotSample;

    const bool isVideo = tracks::isVideoMedia (*deckTrack);

    if ((isVideo || video != nullptr) && (pluginFlags & 2) != 0 && mode != 5)
    {
        int outValue = 0;
        const auto region = deck->getCaptureRegion (step, mode, outValue);

        if (region.start + region.length <= 0.0)
            return -1;

        auto partial = createPartialTrack (*deckTrack);

        if (partial == nullptr)
            return 0;

        partial->setRange (region.start, region.length, deckRate);
        hotSample = core::Ref<tracks::Track> (partial.get());
    }
    else
    {
        juce::AudioFormatReader* reader = deck->createCaptureReader (step, mode);

        if (reader == nullptr)
            return deck->isLoaded() && deck->getLength() > 0.0 ? -1 : 0;

        auto* memory = dynamic_cast<ExtendedSampleMemoryReadWriter*> (reader);
        auto row = memory != nullptr ? createMemoryTrack (*deckTrack) : core::Ref<MemoryTrack>();

        if (row == nullptr)
        {
            if (auto* manager = MediaFormatManager::getInstance())
                manager->releaseReader (reader);
            return 0;
        }

        const auto region = deck->getLastCaptureRegion();
        row->setSampleMemory (memory, region.start, region.length, deckRate);

        // The row holds its own reference; the capture's goes back.
        if (auto* manager = MediaFormatManager::getInstance())
            manager->releaseReader (reader);

        hotSample = core::Ref<tracks::Track> (row.get());
    }

    // The deck's pitch mode (value x 2): 0 resampling, 1 time-stretching; a hybrid deck's hot
    // sample keeps the slot's own warp setting.
    const int pitchMode = deck->getPitchMode();

    if (pitchMode == 0 || pitchMode == 1)
        hotSample->setValue (warpModeProperty, lube::Value (pitchMode));

    captureMode = 0;
    // The video is the slot's once the hot sample is loaded (readerReady); loading it unloads
    // the pad's previous sample first, which lets go of that sample's own video.
    capturedSample = hotSample;
    capturedSampleVideo = video;
    const bool taken = loadTrack (this, hotSample, true, false);

    if (! taken && capturedSample == hotSample)
        capturedSample = capturedSampleVideo = nullptr;

    return taken ? 1 : 0;
}

} // namespace velqa
