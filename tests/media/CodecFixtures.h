#pragma once

// Small media files made in the test: tones written through the program's own MP3 writer and
// through the ffmpeg command line, and the helpers that decode a whole file to 16 bits and
// compare two decodings.

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace media::test
{

/** A private folder, removed with everything in it. */
class TempFolder
{
public:
    TempFolder() : folder (juce::File::createTempFile ("zindo-codecs")) { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
};

/** A sine on every channel (channel c at frequency × (c + 1)), amplitude 0.5. */
inline juce::AudioBuffer<float> tone (int channels, double rate, int samples, double frequency = 1000.0)
{
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (c + 1) * i / rate)));

    return buffer;
}

/** Runs a program with an argument vector (no shell); true when it ends with status 0. */
inline bool run (const juce::StringArray& arguments)
{
    juce::ChildProcess process;

    if (! process.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;

    process.readAllProcessOutput();
    return process.waitForProcessToFinish (120000) && process.getExitCode() == 0;
}

inline bool haveProgram (const juce::String& name)
{
    return run ({ "sh", "-c", "command -v " + name });
}

/** The tone through the ffmpeg command line: its lavfi sine source, then any encoder and
    container that ffmpeg picks from the arguments. */
inline juce::File ffmpegTone (const juce::File& target, int channels, double seconds, const juce::StringArray& encoding)
{
    juce::StringArray args { "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                             "sine=frequency=1000:sample_rate=44100:duration=" + juce::String (seconds),
                             "-ac", juce::String (channels) };
    args.addArray (encoding);
    args.add (target.getFullPathName());
    return run (args) ? target : juce::File();
}

/** What a decoder delivered, back in 16 bits. The program's vector layer divides by 32768
    (its plain back end by 32767 for positive values, which this recovers within one LSB). */
inline std::int16_t to16 (float v)
{
    const auto scaled = std::round (v * 32768.0f);
    return (std::int16_t) juce::jlimit (-32768.0f, 32767.0f, scaled);
}

/** Interleaved 16-bit decoding of a whole reader, in reads of `block` samples. */
inline std::vector<std::int16_t> decodeAll (juce::AudioFormatReader& reader, int block = 4096)
{
    const auto channels = (int) reader.numChannels;
    std::vector<std::int16_t> out;
    out.reserve ((size_t) reader.lengthInSamples * (size_t) channels);
    juce::AudioBuffer<float> buffer (channels, block);

    for (juce::int64 start = 0; start < reader.lengthInSamples; start += block)
    {
        const auto n = (int) juce::jmin ((juce::int64) block, reader.lengthInSamples - start);
        reader.readSamples (reinterpret_cast<int* const*> (buffer.getArrayOfWritePointers()), channels, 0, start, n);

        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                out.push_back (to16 (buffer.getSample (c, i)));
    }

    return out;
}

/** Raw signed 16-bit little-endian samples of a file. */
inline std::vector<std::int16_t> readRaw16 (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    std::vector<std::int16_t> out (bytes.getSize() / 2);
    std::memcpy (out.data(), bytes.getData(), out.size() * 2);
    return out;
}

/** Signal-to-noise ratio in dB of `test` against `reference` over their first count values. */
inline double snrDb (const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& test, size_t count)
{
    double signal = 0, noise = 0;

    for (size_t i = 0; i < count; ++i)
    {
        signal += (double) reference[i] * reference[i];
        const double d = (double) reference[i] - test[i];
        noise += d * d;
    }

    return noise == 0 ? 200.0 : 10.0 * std::log10 (signal / noise);
}

template <typename Format>
std::unique_ptr<juce::AudioFormatReader> openWith (const juce::File& file)
{
    Format format;
    return std::unique_ptr<juce::AudioFormatReader> (format.createReaderFor (file.createInputStream().release(), true));
}

} // namespace media::test
