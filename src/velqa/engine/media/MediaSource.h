#pragma once

#include "velqa/engine/player/ReversibleAudioSource.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace velqa
{

class AsynchronousReadCallback;
class BidirectionalBufferingAudioSource;
class ExtendedAudioFormatReader;
class LoopingAudioSource;
class PositionableResamplingAudioSource;
class ReversibleAudioSourceAdapter;
class SmoothingAudioFormatReaderSource;
class StutteringAudioSource;

/** The loaded media a deck or sampler slot plays: the lower links of the playback chain over an
    extended reader (the smoothing reader source; the read-ahead buffer unless the track is held
    in memory; the reversible adapter; looping; stuttering; resampling to the device rate), with
    the track's loop region, stutter switch, tempo and segment, and the output ranges each
    rendered block covered, for the play cursor.

    Positions are in output samples (the device rate); the loop region is kept in milliseconds
    and in the reader's samples.

    Threads: the audio thread renders and positions the source and, from the deck's block
    processing, sets the loop region, the loop and stutter switches and reads the rendered
    ranges. The message thread sets the tempo and segment and reads the length, the position in
    milliseconds and the loaded range. prepareToPlay and releaseResources run on the thread that
    owns the source, never the audio thread. Not copyable. */
class MediaSource : public ReversibleAudioSource
{
public:
    /** One (start, length) range of output samples a block covered; a negative length was
        played backwards, covering start - 1 down to start + length. */
    struct RenderedRange
    {
        std::int64_t start = 0;
        std::int64_t length = 0;

        std::int64_t end() const noexcept { return start + length; }
        bool operator== (const RenderedRange& other) const noexcept { return start == other.start && length == other.length; }
    };

    static constexpr int renderedRangeCapacity = 256;
    static constexpr int readAheadSamples = 65536;

    /** Takes over one reference to the reader, given back to the media format manager when the
        source goes. */
    explicit MediaSource (ExtendedAudioFormatReader* reader);
    ~MediaSource() override;

    ExtendedAudioFormatReader* getReader() const noexcept { return reader; }
    /** The read-ahead link; null for a track held in memory. */
    BidirectionalBufferingAudioSource* getReadAhead() const noexcept { return readAhead; }
    LoopingAudioSource& getLooping() const noexcept { return *looping; }
    StutteringAudioSource& getStuttering() const noexcept { return *stuttering; }
    PositionableResamplingAudioSource& getResampler() const noexcept { return *resampler; }

    // The track.
    std::int64_t getLengthInSamples() const noexcept;
    double getSampleRate() const noexcept;
    double getLengthMs() const noexcept;
    double msToSamples (double ms) const noexcept;
    double msToSamplesClamped (double ms) const noexcept;
    std::int64_t msToSampleIndex (double ms) const noexcept;
    double fractionToMs (double fraction) const noexcept { return fraction * getLengthMs(); }
    double getPositionMs() const noexcept { return positionMs.load (std::memory_order_relaxed); }
    double getOutputSampleRate() const noexcept { return outputSampleRate; }

    /** Sets the loop region in milliseconds; false when it is the region already set. */
    bool setLoopRegion (double startMs, double lengthMs) ZINDO_REALTIME;
    std::int64_t getLoopStartSample() const noexcept { return loopStartSample; }
    std::int64_t getLoopLengthSample() const noexcept { return loopLengthSample; }
    void enableLoop() noexcept ZINDO_REALTIME;
    void disableLoop() noexcept ZINDO_REALTIME;

    void setStutter (bool on) noexcept ZINDO_REALTIME;
    bool isStutterOn() const noexcept { return stutterOn; }
    double getStutterLengthMs() const noexcept { return stutterLengthMs; }

    /** Beats per minute; values outside 0 to 999.99 are ignored. */
    void setTempo (float bpm) noexcept;
    float getTempo() const noexcept { return tempo.load (std::memory_order_relaxed); }

    void setSegmentInfo (bool subsection, bool silent, double startMs, double lengthMs) noexcept;
    /** Start and length in ms and the output rate; answers whether the track is a subsection. */
    bool getSegmentInfo (double& startMs, double& lengthMs, double& rate) const noexcept;
    bool isSilentSegment() const noexcept { return segmentSilent; }

    /** The part of the track already available, as fractions of it. */
    juce::Range<double> getLoadedRange (bool& complete) const;

    /** Background reads for the decks' waveform. Message thread. */
    void requestAsyncRead (AsynchronousReadCallback* listener, std::int64_t startSample, int numSamples);
    void cancelAsyncReads (AsynchronousReadCallback* listener);

    // The rendered ranges, for the play cursor on the audio thread.
    int getNumRenderedRanges() const noexcept { return numRanges; }
    const RenderedRange& getRenderedRange (int index) const noexcept { return ranges[static_cast<size_t> (index)]; }
    /** The end of the last range; the list restarts with one empty range there. */
    std::int64_t takeRenderedEnd() noexcept ZINDO_REALTIME;
    /** The list restarts with one empty range at the position. */
    void restartRenderedRanges (std::int64_t position) noexcept ZINDO_REALTIME;
    /** Drops the oldest `count` ranges (all but the newest at most) and puts `first` in place
        of the one that then leads: what the play cursor has walked past goes. */
    void replaceRenderedFront (int count, RenderedRange first) noexcept ZINDO_REALTIME;

    // ReversibleAudioSource.
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME override;
    void setNextReadPosition (juce::int64 newPosition) ZINDO_REALTIME override;
    juce::int64 getNextReadPosition() const override { return position; }
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;
    void setLooping (bool) override {}
    bool isReversed() const override;
    void setReversed (bool shouldPlayBackwards) override;

private:
    void addRange (std::int64_t start, std::int64_t length) noexcept ZINDO_REALTIME;
    void addBlockRanges (std::int64_t p, int n) noexcept ZINDO_REALTIME;
    std::int64_t toOutput (std::int64_t sourceSamples) const noexcept;

    ExtendedAudioFormatReader* reader;
    SmoothingAudioFormatReaderSource* smoothing = nullptr;
    BidirectionalBufferingAudioSource* readAhead = nullptr;
    ReversibleAudioSourceAdapter* adapter = nullptr;
    LoopingAudioSource* looping = nullptr;
    StutteringAudioSource* stuttering = nullptr;
    PositionableResamplingAudioSource* resampler = nullptr;

    std::int64_t position = 0;
    std::atomic<double> positionMs { 0.0 };
    double outputSampleRate = 0.0;
    double loopStartMs = 0.0, loopLengthMs = 0.0;
    std::int64_t loopStartSample = 0, loopLengthSample = 0;
    bool stutterOn = false;
    double stutterLengthMs = 0.0;
    std::atomic<float> tempo { 0.0f };
    bool segmentSubsection = false, segmentSilent = false;
    double segmentStartMs = 0.0, segmentLengthMs = 0.0;

    std::array<RenderedRange, renderedRangeCapacity> ranges {};
    int numRanges = 1;

    JUCE_DECLARE_NON_COPYABLE (MediaSource)
};

} // namespace velqa
