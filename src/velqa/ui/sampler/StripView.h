#pragma once

#include "core/Ref.h"
#include "stuff/RowListener.h"
#include "tracks/Track.h"
#include "tracks-db/AnalysisResult.h"
#include "velqa/engine/sampler/SamplePlayerListener.h"
#include "velqa/ui/mixer/LoadingBar.h"
#include "velqa/ui/player/NewPeakTimeLine.h"
#include "velqa/ui/player/TimeLineLayers.h"
#include "velqa/ui/player/TimeLinePlayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace velqa
{

class SamplePlayer;

/** The pad's active loop as a translucent region, shown only while the pad plays (or is about
    to start) with its loop engaged. */
class SampleActiveLoopMarker : public LoopMarker
{
public:
    SampleActiveLoopMarker();

    /** state 0 playing, 1 stopped, 2 start pending. */
    void update (const Loop& loop, int state, bool loaded);
    bool isShowingLoop() const noexcept { return getLoop().isActive(); }
};

/** The sample's artwork under the peaks, on the sampler's first four pads only and only for a
    track that is not a sample recorded in memory. It follows the track's artwork property, which
    a collection track fills once its artwork is retrieved. */
class ArtworkTimeLine : public TimeLine, private stuff::RowListener
{
public:
    ~ArtworkTimeLine() override;

    /** Whether a pad (number 1 to 8) shows artwork for a track of that media type (1 audio). */
    static bool mayShowArtwork (int padNumber, int mediaType, bool recordedInMemory) noexcept;

    /** Takes the player's track and shows its artwork when the pad may show one; with no
        player or track, nothing. */
    void trackChanged (SamplePlayer* player);

    void setArtwork (const juce::Image& picture);
    bool isShown() const noexcept { return shown; }
    const juce::Image& getArtwork() const noexcept { return artwork; }

protected:
    void paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length) override;

private:
    void rowPropertyChanged (stuff::Row* row, lube::Id property, const lube::Value& value) override;
    void readArtwork();
    void follow (tracks::Track* newTrack);

    core::Ref<tracks::Track> track;
    juce::Image artwork;
    bool shown = false;
};

/** The picture inside a sample pad: the sample's peaks over the whole width, a play head while
    it plays, the active loop, the artwork of pads 1 to 4, a three-pixel loading bar while the
    track is analysed and a 50 % black veil while the pad is muted. Message thread. */
class StripView : public juce::Component,
                  public SamplePlayerListener,
                  public tracks_db::AnalysisResultListener,
                  private juce::AsyncUpdater
{
public:
    static constexpr int loadingBarHeight = 3;

    StripView (SamplePlayer& player, juce::Colour padColour);
    ~StripView() override;

    /** The first peak and the peak count of a sample section (start and length in ms at the
        sample rate) over peaks of the period (ms); none for a period or rate that is not
        positive, which outside analysis files may claim. */
    struct Section
    {
        int first = 0, count = 0;
    };
    static std::optional<Section> peakSection (double periodMs, double sampleRate, double startMs, double lengthMs);

    /** Analysis progress of the pad's track: shows the loading bar (percent 0 to 100); a start or
        an end hides it. */
    void analysisStarted();
    void analysisProgress (double percent);
    void analysisFinished();

    /** The peak line's peaks from the result: its left and right rows over the whole sample;
        none for a result without peaks or with a grain that is not positive. */
    void rebuildPeaks (tracks_db::AnalysisResult* result);
    /** A change of the pad track's peaks, from any thread: the rebuild runs on the message
        thread. */
    void analysisResultChanged (tracks_db::AnalysisResult* result, int changes) override;
    const NewPeakTimeLine& getPeakLine() const noexcept { return peaks; }

    bool isMuted() const noexcept { return muted; }
    bool isPeakLineShown() const noexcept { return ! peaks.isHidden(); }
    bool isPlayHeadShown() const;
    LoadingBar& getLoadingBar() noexcept { return loadingBar; }
    TimeLinePlayer& getTimeLinePlayer() noexcept { return timeLinePlayer; }
    SampleActiveLoopMarker& getLoopLayer() noexcept { return loopLayer; }
    ArtworkTimeLine& getArtworkLayer() noexcept { return artworkLayer; }

    void sampleChanged (SamplePlayer*) override;
    void positionChanged (SamplePlayer*, double positionMs) override;
    void playbackStateChanged (SamplePlayer*, int state, bool hasMedia) override;
    void pitchChanged (SamplePlayer*, float, double) override {}
    void warpModeChanged (SamplePlayer*, int) override {}
    void loopActivated (SamplePlayer*) override { refreshLoop(); }
    void loopDeactivated (SamplePlayer*) override { refreshLoop(); }
    void activeLoopChanged (SamplePlayer*, Loop) override { refreshLoop(); }
    void bpmChanged (SamplePlayer*, double) override {}
    void muteChanged (SamplePlayer*, bool muted) override;

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    void trackChanged();
    void handleAsyncUpdate() override;
    void refreshLoop();
    void fitToLength();

    SamplePlayer& player;
    juce::Colour colour;
    bool muted = false;
    int state = 1;
    NewPeakTimeLine peaks { true };
    ArtworkTimeLine artworkLayer;
    SampleActiveLoopMarker loopLayer;
    ComposedTimeLine composed;
    TimeLinePlayer timeLinePlayer { true };
    LoadingBar loadingBar;
    core::Ref<tracks_db::AnalysisResult> listenedResult;

    JUCE_DECLARE_NON_COPYABLE (StripView)
};

} // namespace velqa
