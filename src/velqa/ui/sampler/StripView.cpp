#include "velqa/ui/sampler/StripView.h"

#include "lube/objects/ImageObject.h"
#include "lube/types/ObjectType.h"
#include "tracks/Track.h"
#include "velqa/core/audio/AudioPeakSampleBuffer.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/engine/player/MemoryTrack.h"
#include "velqa/engine/sampler/SamplePlayer.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace velqa
{

SampleActiveLoopMarker::SampleActiveLoopMarker() { setOpacity (0.5f); }

void SampleActiveLoopMarker::update (const Loop& loop, int state, bool loaded)
{
    const Loop shown = loaded && state != 1 && loop.isActive() ? loop : Loop();

    if (! (shown == getLoop()))
        setLoop (shown);
}

//==============================================================================
bool ArtworkTimeLine::mayShowArtwork (int padNumber, int mediaType, bool recordedInMemory) noexcept
{
    return padNumber >= 1 && padNumber <= 4 && mediaType == 1 && ! recordedInMemory;
}

ArtworkTimeLine::~ArtworkTimeLine() { follow (nullptr); }

void ArtworkTimeLine::follow (tracks::Track* newTrack)
{
    if (track.get() == newTrack)
        return;

    if (track != nullptr)
        track->removeRowListener (this);

    track = newTrack;

    if (track != nullptr)
        track->addRowListener (this);
}

void ArtworkTimeLine::trackChanged (SamplePlayer* player)
{
    const auto& loaded = player != nullptr ? player->getLoadedTrack() : core::Ref<tracks::Track>();
    const bool memory = dynamic_cast<MemoryTrack*> (loaded.get()) != nullptr;
    const int mediaType = loaded != nullptr ? loaded->getValue (tracks::TrackPropertyIds::mediaType).getInt32() : -1;

    if (loaded == nullptr || ! mayShowArtwork (player->getSlotNumber(), mediaType, memory))
    {
        follow (nullptr);
        setArtwork ({});
        return;
    }

    follow (loaded.get());
    readArtwork();
}

void ArtworkTimeLine::readArtwork()
{
    juce::Image picture;

    if (track != nullptr)
    {
        // A collection track without a cached picture starts its retrieval here; the picture
        // arrives later as a change of the artwork property.
        lube::Value value;
        track->getArtwork (value);

        if (auto object = value.getObjectRef<lube::ImageObject>())
            picture = object->getImage();
    }

    setArtwork (picture);
}

void ArtworkTimeLine::rowPropertyChanged (stuff::Row*, lube::Id property, const lube::Value&)
{
    if (property == tracks::TrackPropertyIds::artwork)
        readArtwork();
}

void ArtworkTimeLine::setArtwork (const juce::Image& picture)
{
    artwork = picture;
    shown = picture.isValid();
    notifyRangeChanged ({});
}

void ArtworkTimeLine::paint (juce::Graphics& g, juce::Rectangle<int> area, double, double)
{
    if (shown)
        g.drawImage (artwork, area.toFloat(), juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination);
}

//==============================================================================
StripView::StripView (SamplePlayer& samplePlayer, juce::Colour padColour)
    : player (samplePlayer), colour (padColour), loadingBar (padColour)
{
    // The picture only: a click goes to the pad underneath.
    setInterceptsMouseClicks (false, false);
    peaks.setRefreshStep (2);
    composed.addLayer (&peaks);
    composed.addLayer (&artworkLayer);
    composed.addLayer (&loopLayer);
    timeLinePlayer.setTimeLine (&composed);
    addAndMakeVisible (timeLinePlayer);
    addChildComponent (loadingBar);

    if (auto* head = timeLinePlayer.getPlayHead())
        head->setVisible (false);

    player.addListener (this);
    trackChanged();
}

StripView::~StripView()
{
    cancelPendingUpdate();

    if (listenedResult != nullptr)
        listenedResult->removeListener (this);

    player.removeListener (this);
    timeLinePlayer.setTimeLine (nullptr);
    composed.removeLayer (&peaks);
    composed.removeLayer (&artworkLayer);
    composed.removeLayer (&loopLayer);
    artworkLayer.trackChanged (nullptr);
}

std::optional<StripView::Section> StripView::peakSection (double periodMs, double sampleRate, double startMs, double lengthMs)
{
    if (! (periodMs > 0.0) || ! (sampleRate > 0.0) || ! std::isfinite (periodMs) || ! std::isfinite (sampleRate)
        || ! (startMs >= 0.0) || ! (lengthMs >= 0.0))
        return std::nullopt;

    const double periodSamples = std::round (periodMs * sampleRate / 1000.0);

    if (! (periodSamples > 0.0))
        return std::nullopt;

    const double first = std::trunc (startMs / periodMs);
    const double count = std::ceil (std::round (lengthMs * sampleRate / 1000.0) / periodSamples);

    if (first > std::numeric_limits<int>::max() || count > std::numeric_limits<int>::max())
        return std::nullopt;

    return Section { static_cast<int> (first), static_cast<int> (count) };
}

bool StripView::isPlayHeadShown() const
{
    auto* head = timeLinePlayer.getPlayHead();
    return head != nullptr && head->isVisible();
}

void StripView::analysisStarted()
{
    loadingBar.setVisible (false);
    loadingBar.setProgress (0.0);
    resized();
}

void StripView::analysisProgress (double percent)
{
    loadingBar.setVisible (true);
    loadingBar.setProgress (juce::jlimit (0.0, 1.0, percent / 100.0));
    resized();
}

void StripView::analysisFinished()
{
    loadingBar.setVisible (false);
    loadingBar.setProgress (1.0);
    resized();
}

void StripView::fitToLength()
{
    const double length = player.getLength();

    if (length > 0.0 && getWidth() > 0)
    {
        peaks.setHidden (false);
        timeLinePlayer.setTimeScale (length / getWidth());
    }
    else
    {
        peaks.setHidden (true);
    }
}

void StripView::trackChanged()
{
    const double length = player.getLength();
    peaks.setPeakBuffer (nullptr, 0);
    peaks.setTrackLength (length);
    peaks.setPeakGrain (5.0);
    fitToLength();

    if (! (length > 0.0 && getWidth() > 0))
        if (auto* head = timeLinePlayer.getPlayHead())
            head->setVisible (false);

    loadingBar.setVisible (false);

    const auto& track = player.getLoadedTrack();
    const bool inMemory = dynamic_cast<MemoryTrack*> (track.get()) != nullptr;

    if (listenedResult != nullptr)
        listenedResult->removeListener (this);

    listenedResult = track != nullptr && ! inMemory ? track->getAnalysisResult (false) : nullptr;

    if (listenedResult != nullptr)
    {
        listenedResult->addListener (this);
        rebuildPeaks (listenedResult.get());
    }

    artworkLayer.trackChanged (&player);
    refreshLoop();
    resized();
}

void StripView::sampleChanged (SamplePlayer*) { trackChanged(); }

void StripView::rebuildPeaks (tracks_db::AnalysisResult* result)
{
    const auto data = result != nullptr ? result->getPeaks() : nullptr;

    if (data == nullptr || data->entryCount <= 0 || ! (data->resolutionMs > 0.0)
        || data->channels[0].size() < (size_t) data->entryCount || data->channels[1].size() < (size_t) data->entryCount)
    {
        peaks.setPeakBuffer (nullptr, 0);
        repaint();
        return;
    }

    auto buffer = std::make_unique<AudioPeakSampleBuffer> (2, data->entryCount);

    if (buffer->getNumSamples() != data->entryCount)
    {
        peaks.setPeakBuffer (nullptr, 0);
        return;
    }

    for (int c = 0; c < 2; ++c)
        std::memcpy (buffer->getChannel (c), data->channels[(size_t) c].data(), (size_t) data->entryCount);

    peaks.setPeakGrain (data->resolutionMs);
    peaks.setAnalysis (result, player.getSamplerCode(), 0.0);
    peaks.setPeakBuffer (std::move (buffer), data->entryCount);
    repaint();
}

void StripView::analysisResultChanged (tracks_db::AnalysisResult*, int changes)
{
    if ((changes & tracks_db::AnalysisResult::peaksChange) != 0)
        triggerAsyncUpdate();
}

void StripView::handleAsyncUpdate()
{
    rebuildPeaks (listenedResult.get());
    resized();
}

void StripView::positionChanged (SamplePlayer*, double positionMs) { timeLinePlayer.setCurrentTime (positionMs); }

void StripView::playbackStateChanged (SamplePlayer*, int newState, bool hasMedia)
{
    state = newState;

    if (hasMedia)
        if (auto* head = timeLinePlayer.getPlayHead())
            head->setVisible (newState == 0 && isPeakLineShown());

    refreshLoop();
}

void StripView::refreshLoop() { loopLayer.update (player.getActiveLoop(), state, player.getLoadedTrack() != nullptr); }

void StripView::muteChanged (SamplePlayer*, bool isMuted)
{
    muted = isMuted;
    repaint();
}

void StripView::resized()
{
    auto area = getLocalBounds();

    if (loadingBar.isVisible())
        loadingBar.setBounds (area.removeFromTop (loadingBarHeight));

    timeLinePlayer.setBounds (area);
    fitToLength();
}

void StripView::paintOverChildren (juce::Graphics& g)
{
    if (muted)
        g.fillAll (juce::Colours::black.withAlpha (0.5f));
}

} // namespace velqa
