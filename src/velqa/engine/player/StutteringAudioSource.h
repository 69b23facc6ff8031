#pragma once

#include "velqa/engine/player/ReversibleAudioSource.h"

#include <cstdint>

namespace velqa
{

/** Captures a short slice (70 ms) at the stutter position and repeats it for as long as the
    stutter is held; otherwise passes the source through. The slice's ends are faded
    (a twentieth of it, at most 256 samples) so that the repeats do not click.

    Audio thread only, prepare and release excepted: the media source switches the stutter from
    the deck's block processing. Not copyable. */
class StutteringAudioSource : public ReversibleAudioSource
{
public:
    StutteringAudioSource (ReversibleAudioSource* source, bool ownsSource);
    ~StutteringAudioSource() override;

    /** Starts repeating the slice at the last position set; answers whether it restarts from
        the slice's first sample (the position moved since the last capture) rather than
        continuing where it was. */
    bool startStutter() noexcept ZINDO_REALTIME;
    void stopStutter() noexcept ZINDO_REALTIME { stutterActive = false; }
    bool isStuttering() const noexcept { return stutterActive; }

    int getStutterLength() const noexcept { return stutterLength; }
    double getStutterLengthMs() const noexcept { return stutterLength * 1000.0 / sampleRate; }
    /** The fade at each end of the slice. */
    int getSliceFadeLength() const noexcept;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME override;
    void setNextReadPosition (juce::int64 newPosition) ZINDO_REALTIME override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;
    void setLooping (bool) override {}
    bool isReversed() const override;
    void setReversed (bool shouldPlayBackwards) override;

private:
    void capture() noexcept ZINDO_REALTIME;

    ReversibleAudioSource* source;
    bool ownsSource;
    bool stutterActive = false;
    int stutterLength = 3087;   // 70 ms at 44.1 kHz
    std::int64_t stutterPosition = 0;
    std::int64_t capturedFrom = 0;
    int readIndex = 0;
    double sampleRate = 44100.0;
    int blockSize = 512;
    juce::AudioBuffer<float> slice;
    bool capturePending = true;
    bool restartPending = false;

    JUCE_DECLARE_NON_COPYABLE (StutteringAudioSource)
};

} // namespace velqa
