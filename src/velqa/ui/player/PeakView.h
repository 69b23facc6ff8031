#pragma once

#include "core/Ref.h"
#include "core/Segment.h"
#include "settings/SettingsListener.h"
#include "task/TaskListener.h"
#include "tracks-db/AnalysisResult.h"
#include "tracks/Track.h"
#include "velqa/engine/player/PlayerListener.h"
#include "velqa/ui/mixer/LoadingBar.h"
#include "velqa/ui/player/BeatGridLayers.h"
#include "velqa/ui/player/NewPeakTimeLine.h"
#include "velqa/ui/player/TimeLineLayers.h"
#include "velqa/ui/player/TimeLinePlayer.h"
#include "velqa/ui/player/WaveformColours.h"
#include "vice/Blinker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tracks_db { class AnalysisResult; }

namespace velqa
{

class Player;
class AudioPeakSampleBuffer;

/** The overview of the deck's whole track: its full width is the track's length.

    It draws the analysis peaks (NewPeakTimeLine), a 1-pixel line over the part of the file
    read so far while the deck still reads it, the analysis progress bar with "Analyzing...",
    the end-of-track warning as a red flash, and, while the collection view shows, a frame in
    the deck colour while an action waits for its quantised moment. Pressing or dragging moves
    the deck to that point; the wheel nudges it. Decks A and B send a coarse copy of the peaks
    to the tablet remote once the analysis is complete. Message thread. Not copyable. */
class PeakView : public juce::Component,
                 public PlayerListener,
                 public WaveformColoursListener,
                 public task::TaskListener,
                 public tracks_db::AnalysisResultListener,
                 public settings::SettingsListener
{
public:
    static constexpr int layoutSetting = static_cast<int> (0xff02004f);
    static constexpr int locatorColorsSetting = static_cast<int> (0xff020086);

    /** The layout bit set while the collection view shows. */
    static constexpr int collectionShownFlag = 64;

    explicit PeakView (Player& deck);
    ~PeakView() override;

    void startQuantizeBlink();
    void stopQuantizeBlink();
    bool isQuantizeBlinking() const noexcept { return quantizeBlinking; }

    /** The skin's layout flags ("maquillageLayout"): bit 64 shows the quantize frame. */
    void setLayoutFlags (int flags);

    /** Loads or refreshes the waveform from the result's peaks; fraction (0..1) is how much
        of them is filled. */
    void updatePeaks (tracks_db::AnalysisResult* result, double fraction);
    /** Whether the deck plays a segment of a longer file, and where (ms) at which sample rate:
        the overview then draws only the segment's peaks, with colours from its place in the
        file. Read from the deck on every load. */
    void setSegment (bool isSegment, double startMs, double lengthMs, double sampleRate);
    /** Sends the buffer's first channel as the tablet's peak count of bytes scaled to 255
        (decks A and B only); without a buffer an empty set. */
    void sendPeaksToRemote (const AudioPeakSampleBuffer* buffer);
    const std::vector<std::uint8_t>& getRemotePeaks() const noexcept { return remotePeaks; }

    /** Analysis progress (the task listener's part): percent 0..100 shows the bar. */
    void analysisProgress (double percent);
    void analysisStarted();
    void analysisFinished();

    NewPeakTimeLine& getPeaks() noexcept { return peaks; }
    /** The stack the overview draws, bottom first: peaks, beat marks, played shade, sub-grid
        anchors, active loop, locators 1 to 8, cue point. */
    ComposedTimeLine& getLayers() noexcept { return layers; }
    CueMarkerTimeLine& getCueMarker (int index) noexcept { return *cueMarkers[static_cast<std::size_t> (index)]; }
    ActiveRangeTimeLine& getPlayedShade() noexcept { return playedShade; }
    TimeLinePlayer& getOverviewPlayer() noexcept { return overviewPlayer; }
    TimeLinePlayer& getSlipPlayer() noexcept { return slipPlayer; }
    /** The beat-grid controller listeners of peaks' neighbours, sub-grid and beat marks. */
    std::vector<BeatGridLayerBase*> getBeatGridListeners() { return { &subGrid, &beatMarkers }; }
    const LoadingBar& getProgressBar() const noexcept { return progressBar; }
    /** Where the waveform is drawn: the bounds below the loading line and the progress bar. */
    juce::Rectangle<int> getPlayerBounds() const noexcept { return playerBounds; }
    bool isEndOfTrackWarning() const noexcept { return endOfTrackWarning; }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** The wheel's move in ms for one movement d under the modifiers: Shift 1 ms a unit,
        Ctrl 1000 ms, otherwise 100 ms; Shift wins. */
    static double wheelStepMs (double d, const juce::ModifierKeys& modifiers) noexcept;

    void trackChanged (Player*) override;
    void positionChanged (Player*, double positionMs) override;
    void directionChanged (Player*, bool forward) override;
    void playbackStateChanged (Player*, int, bool) override {}
    void pitchChanged (Player*, double, double, bool) override {}
    void pitchModeChanged (Player*, int) override {}
    void vinylModeChanged (Player*, int) override {}
    void loopActivated (Player*) override { updatePlayedShade(); }
    void loopDeactivated (Player*) override { updatePlayedShade(); }
    void activeLoopChanged (Player*, Loop) override;
    void cueLoopChanged (Player*, int, tracks::CueLoop, bool) override { updateLoopColour(); }
    void bpmChanged (Player*, double) override {}
    void endOfTrackAlarmChanged (Player*, bool on) override;
    void settingChanged (settings::SettingsManager* manager, int key) override;
    void availableRegionChanged (Player*, double start, double length, bool complete) override;
    void slipStateChanged (Player*, bool slipMode, bool slipRunning) override;

    /** The analysis task of the loaded collection track: its progress shows the bar. */
    void taskStarted (task::Task*) override { analysisStarted(); }
    void taskAborted (task::Task*) override { analysisFinished(); }
    void taskFinished (task::Task*) override { analysisFinished(); }
    void taskProgressChanged (task::Task*, float percent) override { analysisProgress (percent); }
    /** New peaks of the loaded collection track's analysis are drawn again. */
    void analysisResultChanged (tracks_db::AnalysisResult* result, int changes) override;
    /** A new colour scheme: the picture is drawn again with the track's colours. */
    void waveformColoursChanged (const BandColours& colours) override;
    /** The deck's identifier (1, 2, 4, 8), 255 without one. */
    int getWaveformDeck() const override;
    void slipPositionChanged (Player*, double positionMs) override;

private:
    struct Blinking : vice::BlinkingElement
    {
        explicit Blinking (PeakView& v) : view (v) {}
        void blink (bool) override { view.repaint(); }
        PeakView& view;
    };

    void updatePlayedShade();
    void followTrack (const core::Ref<tracks::Track>& newTrack);
    /** The loaded track's analysis when it is a collection track; null otherwise. */
    core::Ref<tracks_db::AnalysisResult> collectionAnalysis() const;
    void updateLoopColour();
    void updateTimeScale();
    void moveDeckTo (float x);
    juce::Colour deckColour() const;

    Player& deck;
    core::Ref<tracks::Track> track;
    core::Ref<tracks_db::AnalysisResult> followedAnalysis;
    settings::SettingsManager* store = nullptr;
    Blinking quantizeBlinker { *this };
    Blinking endBlinker { *this };
    bool quantizeBlinking = false;
    bool collectionShown = false;
    NewPeakTimeLine peaks { true };
    std::array<std::unique_ptr<CueMarkerTimeLine>, 9> cueMarkers;
    ActiveLoopMarker activeLoop;
    ActiveRangeTimeLine playedShade;
    SubGridMarkers subGrid;
    PeakViewMarkersTimeLine beatMarkers;
    ComposedTimeLine layers;
    // Whole tracks over a few hundred pixels: seconds a pixel, beyond a scrolling view's zoom.
    TimeLinePlayer overviewPlayer { true, TimeLineZoom (10.0, 0.001, 1.0e9, 1.25) };
    TimeLinePlayer slipPlayer { false, TimeLineZoom (10.0, 0.001, 1.0e9, 1.25) };
    bool isSegment = false;
    double segmentStart = 0.0, segmentLength = 0.0, segmentSampleRate = 0.0;
    core::Segment loadedRange;
    bool loadComplete = true;
    bool endOfTrackWarning = false;
    LoadingBar progressBar { juce::Colour (204, 204, 204), false };
    juce::Rectangle<int> playerBounds;
    std::vector<std::uint8_t> remotePeaks;

    JUCE_DECLARE_NON_COPYABLE (PeakView)
};

} // namespace velqa
