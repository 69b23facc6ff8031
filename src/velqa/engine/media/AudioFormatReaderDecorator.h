#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace velqa
{

/** The common shape of the readers that wrap another reader: no input stream, an empty format
    name, and the format (rate, bits, length, channels, floating-point flag) of the reader
    inside, which it deletes with itself when it owns it. Not copyable. */
template <class Inner>
class AudioFormatReaderDecorator : public juce::AudioFormatReader
{
public:
    AudioFormatReaderDecorator (Inner* innerReader, bool ownsInnerReader)
        : juce::AudioFormatReader (nullptr, juce::String()), inner (innerReader), ownsInner (ownsInnerReader)
    {
        if (inner != nullptr)
            copyFormatOf (*inner);
    }

    ~AudioFormatReaderDecorator() override
    {
        if (! ownsInner)
            (void) inner.release();
    }

    Inner* getInner() const noexcept { return inner.get(); }
    bool ownsInnerReader() const noexcept { return ownsInner; }

protected:
    void copyFormatOf (const juce::AudioFormatReader& other) noexcept
    {
        sampleRate = other.sampleRate;
        bitsPerSample = other.bitsPerSample;
        lengthInSamples = other.lengthInSamples;
        numChannels = other.numChannels;
        usesFloatingPointData = other.usesFloatingPointData;
    }

    std::unique_ptr<Inner> inner;
    bool ownsInner;

    JUCE_DECLARE_NON_COPYABLE (AudioFormatReaderDecorator)
};

} // namespace velqa
