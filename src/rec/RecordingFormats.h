#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace rec
{

/** AIFF for recordings: the file JUCE's AIFF writer makes (FORM, COMM, SSND; big-endian
    samples), with two things a recording needs that JUCE's writer lacks. flush() brings the
    header up to date, so that a file whose writing stops without the writer's end (a crash, a
    power cut) still says how long it is. And the writer refuses, with a false result, the
    first block that would take the sample data past maximumAudioBytes (AIFF's sizes are 32-bit
    numbers) instead of writing a file whose header no longer fits it; what was written stays a
    whole file.

    16-bit files without metadata come from this writer; any other request goes to JUCE's. */
class RecordingAiffFormat : public juce::AiffAudioFormat
{
public:
    static constexpr juce::uint64 defaultMaximumAudioBytes = 0xfff00000u;

    explicit RecordingAiffFormat (juce::uint64 maximumAudioBytes = defaultMaximumAudioBytes);

    using juce::AiffAudioFormat::createWriterFor;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* stream, double sampleRate, unsigned int numberOfChannels,
                                              int bitsPerSample, const juce::StringPairArray& metadataValues,
                                              int qualityOptionIndex) override;

private:
    juce::uint64 maximumAudioBytes;
};

} // namespace rec
