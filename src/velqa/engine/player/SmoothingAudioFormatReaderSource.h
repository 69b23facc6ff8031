#pragma once

#include "velqa/engine/player/RegionEdgeFader.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace velqa
{

/** Reads a track's reader forwards like juce::AudioFormatReaderSource and fades its first and
    last 256 samples, so that starting at the very beginning, reaching the end or wrapping
    around a looping track never clicks.

    Read by one thread at a time: the audio thread, or the read-ahead thread when a buffering
    source sits above it. Not copyable. */
class SmoothingAudioFormatReaderSource : public juce::AudioFormatReaderSource
{
public:
    static constexpr int fadeLength = 256;

    SmoothingAudioFormatReaderSource (juce::AudioFormatReader* reader, bool deleteReaderWhenThisIsDeleted);

    void setSmoothingEnabled (bool shouldSmooth) noexcept { smoothingEnabled = shouldSmooth; }
    bool isSmoothingEnabled() const noexcept { return smoothingEnabled; }

    /** Not marked real-time: over a streamed track the read-ahead thread calls it and the
        decoder blocks. A subclass read on the audio thread marks its own override. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

protected:
    /** Reads n samples of the track from `readerStart` into the buffer at `bufferStart`, left
        and right; samples outside the track read as silence. A reader that must be read
        without blocking (a track in memory on the audio thread) overrides this. */
    virtual void readFromReader (juce::AudioBuffer<float>& buffer, int bufferStart, int n, juce::int64 readerStart);

private:
    void fade (juce::AudioBuffer<float>& buffer, int bufferStart, int n, juce::int64 trackPosition) noexcept ZINDO_REALTIME;

    bool smoothingEnabled = true;
    RegionEdgeFader edgeFader { fadeLength };

    JUCE_DECLARE_NON_COPYABLE (SmoothingAudioFormatReaderSource)
};

} // namespace velqa
