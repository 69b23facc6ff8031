#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace mediatest
{

/** Sample n of the test signal, a 16-bit value that tells its own index (a sawtooth over
    30000 steps), so that a reader's position can be read off what it delivers. */
inline int rampValue (std::int64_t n) noexcept
{
    return static_cast<int> (n % 30000) - 15000;
}

/** Writes a 16-bit file of the ramp (both channels the same) with the format of the extension
    (".wav", ".aiff", ".flac", ".ogg"); answers the file. */
juce::File writeRampFile (const juce::File& file, double sampleRate, int channels, int length);

/** A folder that is deleted with the object. */
struct TempFolder
{
    TempFolder();
    ~TempFolder();
    juce::File folder;
};

/** A format that opens WAV data under the extension ".cnt" and counts the deletions of its
    readers: the test's view of when a shared reader really goes. */
class CountingFormat : public juce::AudioFormat
{
public:
    CountingFormat();
    juce::Array<int> getPossibleSampleRates() override { return { 44100, 48000 }; }
    juce::Array<int> getPossibleBitDepths() override { return { 16 }; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails) override;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int, const juce::StringPairArray&,
                                              int) override
    {
        return nullptr;
    }

    std::atomic<int> deletions { 0 };
    std::atomic<int> creations { 0 };
};

/** A reader of the ramp held in memory, counting its reads; optionally failing every read (with
    garbage in the destinations) or waiting at a gate before reading. */
class RampReader : public juce::AudioFormatReader
{
public:
    RampReader (std::int64_t length, int channels = 2, double rate = 44100.0, const juce::String& name = "Ramp");
    ~RampReader() override;

    bool readSamples (int* const* destinations, int numDestinations, int destinationOffset, juce::int64 start,
                      int count) override;

    std::atomic<int> reads { 0 };
    std::atomic<bool> failReads { false };
    std::atomic<bool> overlapSeen { false };
    std::atomic<int>* deletions = nullptr;
    juce::WaitableEvent gate { true };

private:
    std::atomic<int> inside { 0 };
};

/** A float sample of the program's decoders back as its 16-bit value (x 32767 from 0 up, x 32768
    below). */
inline int toSample (float x) noexcept
{
    return static_cast<int> (std::lround (x >= 0.0f ? x * 32767.0f : x * 32768.0f));
}

/** The 16-bit value of the ramp as the program's decoders deliver it. */
inline float rampFloat (std::int64_t n) noexcept
{
    const int v = rampValue (n);
    return v >= 0 ? static_cast<float> (v) / 32767.0f : static_cast<float> (v) / 32768.0f;
}

/** Reads count samples of channel 0 as 16-bit values: integer readers exactly, float readers as
    toSample does (or, with juceScale, x 32768 throughout, as JUCE's own float formats). */
std::vector<int> readChannel (juce::AudioFormatReader& reader, std::int64_t start, int count, bool* ok = nullptr,
                              bool juceScale = false);

} // namespace mediatest
