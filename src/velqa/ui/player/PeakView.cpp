#include "velqa/ui/player/PeakView.h"

#include "settings/SettingsManager.h"
#include "task/Task.h"
#include "tracks-db/AnalysisResult.h"
#include "tracks-db/CollectionTrack.h"
#include "velqa/core/audio/AudioPeakSampleBuffer.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/player/Player.h"
#include "velqa/krelix/Module.h"
#include "velqa/ui/player/WaveformColours.h"

#include <algorithm>
#include <cmath>

namespace velqa
{
namespace
{
const juce::Colour loadingColour (240, 135, 48);
const juce::Colour textColour (0xfff5f5f5);
constexpr int progressHeight = 5;
constexpr double peakGrainMs = 5.0;

juce::String analysingText() { return TRANS ("Analyzing") + "..."; }
} // namespace

PeakView::PeakView (Player& player) : deck (player), store (player.getFollowedSettings())
{
    // The first reading only records the flags: nothing blinks yet.
    if (store != nullptr)
    {
        if (store->hasProperty (layoutSetting))
            collectionShown = (store->getProperty (layoutSetting).getInt() & collectionShownFlag) != 0;
        store->addListener (this);
    }

    peaks.setRefreshStep (2);
    peaks.setPeakGrain (peakGrainMs);

    for (int i = 0; i < 9; ++i)
        cueMarkers[(std::size_t) i] = std::make_unique<CueMarkerTimeLine> (i, true);

    layers.addLayer (&peaks);
    layers.addLayer (&beatMarkers);
    layers.addLayer (&playedShade);
    layers.addLayer (&subGrid);
    layers.addLayer (&activeLoop);
    for (int i = 1; i < 9; ++i)
        layers.addLayer (cueMarkers[(std::size_t) i].get());
    layers.addLayer (cueMarkers[0].get());

    for (auto& marker : cueMarkers)
        deck.addListener (marker.get());
    for (PlayerListener* listener : std::initializer_list<PlayerListener*> { &activeLoop, &subGrid, &beatMarkers })
        deck.addListener (listener);

    // The overview never scrolls: its window is the whole track. Clicks are the view's.
    addAndMakeVisible (overviewPlayer);
    addChildComponent (slipPlayer);
    addChildComponent (progressBar);
    overviewPlayer.setInterceptsMouseClicks (false, false);
    slipPlayer.setInterceptsMouseClicks (false, false);
    overviewPlayer.setTimeLine (&layers);
    overviewPlayer.setScrollMode (0, 0.0, 1.0);
    overviewPlayer.setReversed (deck.isReversed());
    slipPlayer.setScrollMode (0);
    slipPlayer.setReversed (false);
    auto slipHead = std::make_unique<PlayHead>();
    slipHead->setColour (loadingColour);
    slipPlayer.setPlayHead (std::move (slipHead));
}

PeakView::~PeakView()
{
    if (store != nullptr)
        store->removeListener (this);
    quantizeBlinker.stopBlinking();
    endBlinker.stopBlinking();
    followTrack (nullptr);

    overviewPlayer.setTimeLine (nullptr);
    slipPlayer.setTimeLine (nullptr);
    layers.removeLayer (&peaks);
    layers.removeLayer (&beatMarkers);
    layers.removeLayer (&playedShade);
    layers.removeLayer (&subGrid);
    layers.removeLayer (&activeLoop);
    for (auto& marker : cueMarkers)
        layers.removeLayer (marker.get());

    for (auto& marker : cueMarkers)
        deck.removeListener (marker.get());
    for (PlayerListener* listener : std::initializer_list<PlayerListener*> { &activeLoop, &subGrid, &beatMarkers })
        deck.removeListener (listener);

    peaks.setAnalysis (nullptr, 255, 0.0);
}

void PeakView::startQuantizeBlink()
{
    if (collectionShown)
    {
        quantizeBlinker.blink (true);
        if (auto* blinker = vice::VeryFastBlinker::getInstance())
            blinker->addElement (&quantizeBlinker);
    }
    quantizeBlinking = true;
}

void PeakView::stopQuantizeBlink()
{
    if (collectionShown)
        quantizeBlinker.stopBlinking();
    quantizeBlinking = false;
    repaint();
}

void PeakView::setLayoutFlags (int flags)
{
    const bool shown = (flags & collectionShownFlag) != 0;
    if (shown == collectionShown)
        return;

    collectionShown = shown;

    if (quantizeBlinking)
    {
        if (shown)
        {
            quantizeBlinker.blink (true);
            if (auto* blinker = vice::VeryFastBlinker::getInstance())
                blinker->addElement (&quantizeBlinker);
        }
        else
            quantizeBlinker.stopBlinking();
    }
    repaint();
}

void PeakView::settingChanged (settings::SettingsManager* manager, int key)
{
    if (key == layoutSetting && manager != nullptr)
        setLayoutFlags (manager->getProperty (key).getInt());

    // The cue point stays white whatever the setting.
    if (key == locatorColorsSetting)
    {
        for (int i = 1; i < 9; ++i)
            cueMarkers[(std::size_t) i]->getMarker().refreshColour();
        activeLoop.notifyRangeChanged ({});
    }
}

void PeakView::updatePeaks (tracks_db::AnalysisResult* result, double fraction)
{
    const auto data = result != nullptr ? result->getPeaks() : nullptr;
    std::unique_ptr<AudioPeakSampleBuffer> buffer;

    if (data != nullptr && data->entryCount > 0)
    {
        peaks.setPeakGrain (data->resolutionMs);
        buffer = isSegment ? copySegmentPeakRows (*data, 2, segmentStart, segmentLength, segmentSampleRate) : copyPeakRows (*data, 2);
    }

    peaks.setAnalysis (result, getWaveformDeck(), isSegment ? segmentStart : 0.0);

    const auto* sent = buffer.get();
    const int filled = buffer != nullptr ? static_cast<int> (std::nearbyint (fraction * buffer->getNumSamples())) : 0;
    peaks.setPeakBuffer (std::move (buffer), filled);

    if (fraction >= 1.0)
        sendPeaksToRemote (sent);
}

void PeakView::setSegment (bool segment, double startMs, double lengthMs, double sampleRate)
{
    isSegment = segment;
    segmentStart = segment ? std::max (0.0, startMs) : 0.0;
    segmentLength = segment ? std::max (0.0, lengthMs) : 0.0;
    segmentSampleRate = segment ? sampleRate : 0.0;
}

void PeakView::sendPeaksToRemote (const AudioPeakSampleBuffer* buffer)
{
    const int deckIndex = deck.getDeckIndex();
    if (deckIndex != 0 && deckIndex != 1)
        return;

    remotePeaks.clear();

    if (buffer != nullptr && buffer->getChannel (0) != nullptr && buffer->getNumSamples() > 0)
    {
        const int total = buffer->getNumSamples();
        const std::uint8_t* source = buffer->getChannel (0);
        const auto* module = krelix::Module::getInstanceIfExists();
        const int n = module != nullptr ? module->getPeakCount() : 220;
        remotePeaks.assign (size_t (n), 0);
        std::vector<double> values (size_t (n), 0.0);
        double largest = 0.0;

        for (int i = 1; i < n; ++i)
        {
            const double position = double (i) * total / n;
            const int p = std::min (total - 1, static_cast<int> (position));
            const double next = p + 1 < total ? source[p + 1] : source[p];
            values[size_t (i)] = source[p] + (next - source[p]) * (position - p);
            largest = std::max (largest, values[size_t (i)]);
        }

        if (largest > 0.0)
            for (int i = 0; i < n; ++i)
                remotePeaks[size_t (i)] = static_cast<std::uint8_t> (std::clamp (std::nearbyint (values[size_t (i)] * 255.0 / largest), 0.0, 255.0));
    }

    if (auto* remote = krelix::Module::getInstanceIfExists())
        remote->setPeaks (remotePeaks.empty() ? nullptr : remotePeaks.data(), static_cast<int> (remotePeaks.size()), deckIndex);
}

void PeakView::analysisProgress (double percent)
{
    progressBar.setVisible (true);
    progressBar.setProgress (percent / 100.0);
    resized();
    repaint();
}

void PeakView::analysisStarted()
{
    progressBar.setVisible (false);
    progressBar.setProgress (0.0);
    resized();
    repaint();
}

void PeakView::analysisFinished()
{
    progressBar.setVisible (false);
    progressBar.setProgress (1.0);
    resized();
    repaint();
}

void PeakView::resized()
{
    int y = 0, h = getHeight();

    if (!loadComplete && loadedRange.length > 2.220446e-16)
    {
        y = 1;
        --h;
    }

    if (progressBar.isVisible())
    {
        progressBar.setBounds (0, y, getWidth(), progressHeight);
        y += progressHeight;
        h -= progressHeight;
    }

    playerBounds = { 0, y, getWidth(), std::max (0, h) };
    overviewPlayer.setBounds (playerBounds);
    slipPlayer.setBounds (playerBounds);
    updateTimeScale();
}

void PeakView::updateTimeScale()
{
    const double length = getWidth() > 0 ? deck.getLength() : 0.0;
    peaks.setTrackLength (length);
    peaks.setHidden (length == 0.0);

    if (length != 0.0)
    {
        const double scale = length / getWidth();
        layers.setTimeScale (scale);
        peaks.setTimeScale (scale);
        overviewPlayer.setZoom (scale);
        slipPlayer.setZoom (scale);
    }
}

void PeakView::updatePlayedShade()
{
    // Looping: the loop; reversed: what lies behind; otherwise what is still to play.
    if (! deck.hasMedia())
    {
        playedShade.setRange ({});
        return;
    }

    const double position = deck.getPosition();
    const auto loop = deck.getCurrentLoop();

    if (loop.isDefined() && loop.isActive())
        playedShade.setRange ({ loop.getStart(), loop.getLength() });
    else if (deck.isReversed())
        playedShade.setRange ({ 0.0, position });
    else
        playedShade.setRange ({ position, std::max (0.0, deck.getLength() - position) });
}

void PeakView::updateLoopColour()
{
    const int index = deck.getSavedLoopIndex();
    activeLoop.setColourIndex (index >= 0 ? index + 1 : -1);
}

void PeakView::positionChanged (Player*, double positionMs)
{
    overviewPlayer.setCurrentTime (positionMs);
    updatePlayedShade();
}

void PeakView::directionChanged (Player*, bool forward)
{
    overviewPlayer.setReversed (! forward);
    updatePlayedShade();
}

void PeakView::activeLoopChanged (Player*, Loop)
{
    updatePlayedShade();
    updateLoopColour();
}

void PeakView::slipStateChanged (Player*, bool, bool slipRunning)
{
    const bool turnedVisible = slipRunning && ! slipPlayer.isVisible();
    slipPlayer.setVisible (slipRunning);
    if (turnedVisible)
        resized();
}

void PeakView::slipPositionChanged (Player*, double positionMs)
{
    slipPlayer.setCurrentTime (positionMs);
}

juce::Colour PeakView::deckColour() const
{
    switch (deck.getDeckIndex())
    {
        case 0: case 2: return juce::Colour (0xfff0c830);
        case 1: case 3: return juce::Colour (0xfff04630);
        default: return juce::Colours::transparentBlack;
    }
}

void PeakView::paint (juce::Graphics& g)
{
    if (!loadComplete && loadedRange.length > 2.220446e-16)
    {
        g.setColour (loadingColour);
        g.fillRect (static_cast<int> (std::nearbyint (loadedRange.start * getWidth())), 0,
                    static_cast<int> (std::nearbyint (loadedRange.length * getWidth())), 1);
    }

    if (collectionShown && quantizeBlinker.isBlinkOn())
    {
        g.setColour (deckColour());
        g.drawRect (getLocalBounds(), 1);
    }
}

void PeakView::paintOverChildren (juce::Graphics& g)
{
    if (progressBar.isVisible())
    {
        const juce::Font font (16.0f);
        const auto text = analysingText();
        const int textWidth = font.getStringWidth (text);
        g.setFont (font);
        g.setColour (textColour);
        g.drawText (text, (getWidth() - textWidth) / 2, 0, textWidth, getHeight() - progressHeight, juce::Justification::centred, false);
    }

    if (endOfTrackWarning && endBlinker.isBlinkOn())
        g.fillAll (juce::Colour (255, 0, 0).withAlpha (0.5f));
}

void PeakView::trackChanged (Player*)
{
    peaks.setPeakBuffer (nullptr, 0);
    sendPeaksToRemote (nullptr);
    peaks.setPeakGrain (peakGrainMs);
    progressBar.setVisible (false);

    followTrack (deck.getLoadedTrack());

    if (auto result = collectionAnalysis())
    {
        auto* media = deck.getMediaSource();
        setSegment (deck.isSegmentOfFile(), deck.getSegmentStart(), deck.getSegmentLength(), media != nullptr ? media->getSampleRate() : 0.0);
        updatePeaks (result.get(), 1.0);
    }
    else
        peaks.setAnalysis (nullptr, 255, 0.0);

    resized();
    repaint();
    updatePlayedShade();
}

void PeakView::followTrack (const core::Ref<tracks::Track>& newTrack)
{
    if (auto* previous = dynamic_cast<tracks_db::CollectionTrack*> (track.get()))
    {
        static_cast<task::TaskNotifier*> (previous)->removeListener (static_cast<task::TaskListener*> (this));
        peaks.setAnalysis (nullptr, getWaveformDeck(), 0.0);
    }
    if (followedAnalysis != nullptr)
        followedAnalysis->removeListener (this);
    followedAnalysis = nullptr;

    track = newTrack;

    if (auto* collectionTrack = dynamic_cast<tracks_db::CollectionTrack*> (track.get()))
    {
        static_cast<task::TaskNotifier*> (collectionTrack)->addListener (static_cast<task::TaskListener*> (this));
        followedAnalysis = collectionTrack->getAnalysisResult (true);
        if (followedAnalysis != nullptr)
            followedAnalysis->addListener (this);
    }
}

core::Ref<tracks_db::AnalysisResult> PeakView::collectionAnalysis() const
{
    return dynamic_cast<tracks_db::CollectionTrack*> (track.get()) != nullptr ? followedAnalysis : nullptr;
}

void PeakView::analysisResultChanged (tracks_db::AnalysisResult*, int changes)
{
    if ((changes & tracks_db::AnalysisResult::peaksChange) == 0)
        return;

    if (auto result = collectionAnalysis())
    {
        updatePeaks (result.get(), 1.0);
        resized();
    }
}

void PeakView::waveformColoursChanged (const BandColours&)
{
    peaks.invalidateImage();
    peaks.notifyRangeChanged ({});

    if (auto result = collectionAnalysis())
        updatePeaks (result.get(), 1.0);
}

int PeakView::getWaveformDeck() const
{
    const int index = deck.getDeckIndex();
    return index >= 0 && index < 4 ? 1 << index : 255;
}

void PeakView::endOfTrackAlarmChanged (Player*, bool on)
{
    if (on)
    {
        endOfTrackWarning = true;
        if (auto* blinker = vice::FastBlinker::getInstance())
            blinker->addElement (&endBlinker);
    }
    else
    {
        endBlinker.stopBlinking();
        endOfTrackWarning = false;
    }
    repaint();
}

void PeakView::availableRegionChanged (Player*, double start, double length, bool complete)
{
    loadedRange = { start, length };
    loadComplete = complete;
    resized();
    repaint();
}

void PeakView::moveDeckTo (float x)
{
    if (!isEnabled() || getWidth() <= 0)
        return;
    // A drag past either edge lands on the track's start or end. The deck alone would let it
    // into the lead-in before the start or the lead-out after the end.
    deck.seek (std::clamp (double (x) / getWidth(), 0.0, 1.0) * deck.getLength());
}

void PeakView::mouseDown (const juce::MouseEvent& e) { moveDeckTo (e.position.x); }
void PeakView::mouseDrag (const juce::MouseEvent& e) { moveDeckTo (e.position.x); }

double PeakView::wheelStepMs (double d, const juce::ModifierKeys& modifiers) noexcept
{
    const double k = modifiers.isShiftDown() ? 0.001 : modifiers.isCtrlDown() ? 1.0 : 0.1;
    return std::nearbyint (k * 1000.0 * d);
}

void PeakView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (!isEnabled())
        return;
    const double d = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (d == 0.0)
        return;
    deck.seek (deck.getPosition() + wheelStepMs (d, e.mods));
}

} // namespace velqa
