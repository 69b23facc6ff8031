#pragma once

#include "core/Ref.h"
#include "tracks-db/AnalysisResult.h"
#include "tracks/Track.h"
#include "velqa/engine/player/PlayerListener.h"
#include "velqa/ui/player/TimeLine.h"
#include "vsp/IIRFilterFactory.h"

#include <memory>
#include <vector>

namespace velqa
{

class AudioPeakSampleBuffer;
class Player;

/** One beat-matcher lane's picture of a deck's track, drawn from the analysis peaks: per pixel
    column the onset strength as a bar at full height in the analysis colour, and behind it the
    peak level at half height in a lighter, translucent tint. Bars stand on the bottom edge, or
    hang from the top when flipped, so that two lanes face each other.

    Columns are resampled only when the visible peak window or the column count changes or new
    peaks arrived; a growing buffer repaints once per 5 pixels' worth of new peaks. Message
    thread. Not copyable. */
class MatcherTimeLine : public PlayerListener,
                        public TimeLine,
                        public tracks_db::AnalysisResultListener
{
public:
    MatcherTimeLine();
    ~MatcherTimeLine() override;

    void setDeck (Player* newDeck);
    Player* getDeck() const noexcept { return deck; }

    void setFlipped (bool shouldFlip);
    bool isFlipped() const noexcept { return flipped; }

    /** The colours' analysis (may be null), the deck under which they are registered, and the
        place of the buffer's first peak within the analysis (>= 0). */
    void setAnalysis (tracks_db::AnalysisResult* result, int identifier, double offsetMs);
    /** Takes the buffer (channel 0 peak level, channel 1 onset); count is how many are filled. */
    void setPeakBuffer (std::unique_ptr<AudioPeakSampleBuffer> newBuffer, int count);
    void setPeakGrain (double ms) noexcept { msPerPeak = ms; }
    void setTrackLength (double ms) noexcept { trackLength = ms; }
    void updatePeaks (tracks_db::AnalysisResult* result);

    /** Whether the deck plays a segment of a longer file, and where (ms) at which sample rate:
        the lane then shows only the segment's peaks, with colours from its place in the file.
        Read from the deck on every load. */
    void setSegment (bool isSegment, double startMs, double lengthMs, double sampleRate);
    double getAnalysisOffset() const noexcept { return analysisOffset; }
    const AudioPeakSampleBuffer* getPeakBuffer() const noexcept { return buffer.get(); }

    /** The deck's identifier byte (1, 2, 4, 8), or 255 without a deck. */
    int getWaveformDeck() const noexcept;

    void trackChanged (Player*) override;
    void positionChanged (Player*, double) override {}
    void directionChanged (Player*, bool) override {}
    void playbackStateChanged (Player*, int, bool) override {}
    void pitchChanged (Player*, double, double, bool) override {}
    void pitchModeChanged (Player*, int) override {}
    void vinylModeChanged (Player*, int) override {}
    void loopActivated (Player*) override {}
    void loopDeactivated (Player*) override {}
    void activeLoopChanged (Player*, Loop) override {}
    void bpmChanged (Player*, double) override {}

    void analysisResultChanged (tracks_db::AnalysisResult* result, int changes) override;

protected:
    void paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length) override;

private:
    int updateColumns (int firstColumn, int columnCount, int totalColumns, bool force);
    juce::Colour colourAt (double t, double span) const;
    void stopFollowingTrack();

    Player* deck = nullptr;
    core::Ref<tracks::Track> track;
    std::vector<float> levelColumns, onsetColumns;
    bool flipped = false;
    double msPerPeak = 0.0;
    double trackLength = 0.0;
    bool pendingChange = false;
    float levelMax = 0.0f, onsetMax = 0.0f;
    std::unique_ptr<AudioPeakSampleBuffer> buffer;
    bool restartMaxima = false;
    int lastFirstPeak = 0, lastPeakCount = 0;
    vsp::IIRFilterHolder filter;
    int lastNotifiedCount = 0;
    core::Ref<tracks_db::AnalysisResult> analysis;
    int colourDeck = 0;
    double analysisOffset = 0.0;
    bool segment = false;
    double segmentStart = 0.0, segmentLength = 0.0, segmentSampleRate = 0.0;

    JUCE_DECLARE_NON_COPYABLE (MatcherTimeLine)
};

} // namespace velqa
