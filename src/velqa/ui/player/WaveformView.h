#pragma once

#include "velqa/engine/player/ScrubSource.h"
#include "velqa/ui/player/PlayerTimeLine.h"
#include "velqa/ui/player/TimeLinePlayer.h"
#include "velqa/ui/player/WaveformColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace velqa
{

/** The zoomed, scrolling waveform of one deck: a time-line player with its play head in the
    middle shows the deck's PlayerTimeLine. It follows the deck's position and direction, zooms
    with the mouse wheel and on the deck panel's request (sending a change message for every
    zoom or scroll-mode change), keeps the waveform's colours tied to the track's analysis, and
    lets the user move the track with the mouse: scrubbing (the deck follows the mouse as if the
    record were pushed) or a nudge drag.

    The deck panel adds the view to its deck as a player listener and removes it. Everything
    runs on the message thread except getScrubMovementMs, which the deck may call from the
    audio thread: it reads only atomics that the mouse handlers write. Not copyable. */
class WaveformView : public juce::Component,
                     public QuietPlayerListener<>,
                     public juce::ChangeBroadcaster,
                     public tracks_db::AnalysisResultListener,
                     public WaveformColoursListener,
                     public ScrubSource
{
public:
    /** 10 ms per pixel, from 1 to 100, steps of 1.2. */
    static TimeLineZoom makeZoomModel() { return TimeLineZoom (10.0, 1.0, 100.0, 1.2); }

    WaveformView (juce::Colour waveformColour, Player* deck);
    ~WaveformView() override;

    void setZoom (double msPerPixel);
    double getZoom() const noexcept { return player.getZoom(); }
    void zoomIn (double steps);
    void zoomOut (double steps);
    void resetZoom();
    /** The slider position (-1 .. 1) of the current zoom. */
    double getZoomPosition() const;
    void setZoomFromPosition (double position);
    int getScrollMode() const noexcept { return scrollMode; }
    void setScrollMode (int mode);
    /** The two layers that listen to the deck's beat-grid controller. */
    std::array<BeatGridLayerBase*, 2> getBeatGridListeners() noexcept;

    TimeLinePlayer& getPlayer() noexcept { return player; }
    PlayerTimeLine& getTimeLine() noexcept { return *timeLine; }
    bool isScrubbing() const noexcept { return scrubbing.load (std::memory_order_relaxed); }
    bool isLoopScrubbing() const noexcept { return loopScrubbing.load (std::memory_order_relaxed); }
    bool isNudging() const noexcept { return nudging; }
    void setWheelZoom (bool enabled) noexcept { wheelZoom = enabled; }

    // Player listener.
    void trackChanged (Player* player) override;
    void positionChanged (Player* player, double positionMs) override;
    void directionChanged (Player* player, bool forward) override;
    void loopAdjustModeChanged (Player* player, int mode) override;

    void analysisResultChanged (tracks_db::AnalysisResult* result, int changes) override;
    void waveformColoursChanged (const BandColours&) override;
    int getWaveformDeck() const override;

    /** The milliseconds the mouse moved the track since the last call (0 unless scrubbing).
        Any thread; reads only what the mouse handlers stored. */
    double getScrubMovementMs() noexcept ZINDO_REALTIME override;

    void resized() override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    tracks_db::AnalysisResult* getAnalysis() const;
    void applyColours();
    void followTrack (Player* deck);
    void endInteraction();
    double movementFor (int pixels) const noexcept;

    core::Ref<tracks::Track> track;
    core::Ref<tracks_db::AnalysisResult> analysis;
    juce::Colour colour;
    Player* deck;
    TimeLinePlayer player;
    std::unique_ptr<PlayerTimeLine> timeLine;
    bool wheelZoom = true;
    bool nudging = false;
    int nudgeX = 0;
    std::atomic<bool> scrubbing { false };
    std::atomic<bool> loopScrubbing { false };
    // The mouse as the handlers last saw it, and where the last scrub query left off: the
    // audio thread's scrub query reads these, never the windowing system.
    std::atomic<int> mouseX { 0 };
    std::atomic<int> scrubX { 0 };
    std::atomic<double> scrubScale { 10.0 };
    std::atomic<bool> scrubNegated { true };
    juce::MouseCursor savedCursor;
    bool loopAdjusting = false;
    int scrollMode = MultiScrollFunction::slidingMode;

    JUCE_DECLARE_NON_COPYABLE (WaveformView)
};

} // namespace velqa
