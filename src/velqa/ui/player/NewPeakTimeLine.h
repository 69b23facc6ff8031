#pragma once

#include "core/Ref.h"
#include "tracks-db/AnalysisResult.h"
#include "velqa/ui/player/TimeLine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace velqa
{

class AudioPeakSampleBuffer;

/** A buffer of the first `channels` rows of the analysis peaks, one byte per grain; null
    without grains. Rows the data lacks stay 0. */
std::unique_ptr<AudioPeakSampleBuffer> copyPeakRows (const tracks_db::PeakData& data, int channels);

/** The same for a segment of the analysed file (start and length in ms, read at the sample
    rate): only the segment's grains, zeros where it reaches before or past the analysis. */
std::unique_ptr<AudioPeakSampleBuffer> copySegmentPeakRows (const tracks_db::PeakData& data, int channels, double startMs,
                                                            double lengthMs, double sampleRate);

/** The pixel of time t in a view of [start, start + length) over width pixels, rounded to the
    nearest. */
inline int pixelOfTime (double t, double start, double length, int width) noexcept
{
    return static_cast<int> (std::nearbyint ((t - start) / length * width));
}

/** The whole-track waveform of the overview, drawn from the analysis peaks as a density
    picture: per pixel column, every peak sample of the column raises the levels up to its
    height, and each level is painted symmetrically around the middle in the average colour of
    the samples that reached it, more opaque the more samples did.

    The columns are recomputed only when the window of peak samples, the normalising maximum,
    the analysis or the size changes, or when enough new peaks arrived; otherwise a paint blits
    the kept image. A silent track (largest peak 0) draws nothing. Message thread. */
class NewPeakTimeLine : public TimeLine
{
public:
    explicit NewPeakTimeLine (bool cached = true);
    ~NewPeakTimeLine() override;

    void setTrackLength (double ms);
    double getTrackLength() const noexcept { return trackLength; }
    /** Milliseconds per peak sample. */
    void setPeakGrain (double ms) noexcept { peakGrain = ms; }
    void setRefreshStep (int pixels) noexcept { refreshStep = std::max (1, pixels); }

    /** Takes the buffer (channel 0: one byte per peak sample); sampleCount is how many are filled. */
    void setPeakBuffer (std::unique_ptr<AudioPeakSampleBuffer> buffer, int sampleCount);
    const AudioPeakSampleBuffer* getPeakBuffer() const noexcept { return buffer.get(); }

    /** The analysis whose colours are used (may be null), the deck under which the colours
        server picks them, and the offset added to sample times before the look-up (>= 0). */
    void setAnalysis (tracks_db::AnalysisResult* result, int colourMode, double offsetMs);

    /** Drops the kept image so that the next paint draws the columns again. */
    void invalidateImage() noexcept { imageInvalid = true; }

    float getMaxPeak() const noexcept { return maxPeak; }
    const std::vector<float>& getColumns() const noexcept { return columns; }
    /** How often the column picture was drawn (not blitted) since construction. */
    int getRedrawCount() const noexcept { return redraws; }

protected:
    void paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length) override;
    void timeScaleChanged (double) override { notifyRangeChanged ({}); }

private:
    int computeColumns (int columnCount, int firstTrackPixel, int trackPixels);
    void drawColumns (juce::Image::BitmapData& pixels, int x0, int height, int firstTrackPixel, int trackPixels);

    core::Ref<tracks_db::AnalysisResult> analysis;
    int colourMode = 255;
    double timeOffset = 0.0;
    std::unique_ptr<AudioPeakSampleBuffer> buffer;
    std::vector<float> columns;
    float maxPeak = 0.0f;
    float previousMaxPeak = 0.0f;
    int lastSampleCount = 0;
    int firstBufferSample = -1, bufferSampleCount = -1;
    bool force = false;
    double trackLength = 0.0;
    double peakGrain = 5.0;
    bool cached = true;
    bool imageInvalid = false;
    int refreshStep = 1;
    juce::Image image;
    bool full = false;
    int redraws = 0;

    // Per-level sums of one column, kept between paints so that drawing allocates nothing.
    std::vector<std::uint32_t> levelCount, levelRed, levelGreen, levelBlue;

    JUCE_DECLARE_NON_COPYABLE (NewPeakTimeLine)
};

} // namespace velqa
