#include "velqa/engine/media/SilentAudioReader.h"

#include <cstring>

namespace velqa
{

namespace
{

int granularityOf (const juce::AudioFormatReader& reader)
{
    if (auto* framed = dynamic_cast<const core::FrameGranularity*> (&reader))
        return framed->getFrameGranularity();
    return 0;
}

/** The format an image track is made from: 44100 Hz, 16 bits, stereo, 1323 samples. */
class DummyAudioFormatReader : public juce::AudioFormatReader
{
public:
    DummyAudioFormatReader() : juce::AudioFormatReader (nullptr, ImageAudioFormat::formatName)
    {
        sampleRate = 44100.0;
        bitsPerSample = 16;
        numChannels = 2;
        lengthInSamples = ImageAudioFormat::imageLength;
        usesFloatingPointData = false;
    }

    bool readSamples (int* const*, int, int, juce::int64, int) override { return false; }
    void readMaxLevels (juce::int64, juce::int64, juce::Range<float>*, int) override {}
};

class ImageAudioReader : public SilentAudioReader
{
public:
    ImageAudioReader()
        : SilentAudioReader (DummyAudioFormatReader(), 0, ImageAudioFormat::imageLength, ImageAudioFormat::formatName)
    {
    }
};

} // namespace

SilentAudioReader::SilentAudioReader (const juce::AudioFormatReader& format, std::int64_t offsetInSource,
                                      std::int64_t length, const juce::String& name)
    : juce::AudioFormatReader (nullptr, name.isEmpty() ? juce::String ("SilentAudioReader") : name),
      offset (offsetInSource),
      sourceLength (format.lengthInSamples),
      frameGranularity (granularityOf (format))
{
    sampleRate = format.sampleRate;
    bitsPerSample = format.bitsPerSample;
    numChannels = format.numChannels;
    usesFloatingPointData = format.usesFloatingPointData;
    lengthInSamples = juce::jmax<std::int64_t> (0, length);
}

bool SilentAudioReader::readFromMemory (int* const* destinations, int numDestinations, int destinationOffset,
                                        std::int64_t, int count) noexcept
{
    if (count <= 0)
        return true;
    for (int c = 0; c < numDestinations; ++c)
        if (destinations[c] != nullptr)
            std::memset (destinations[c] + destinationOffset, 0, sizeof (int) * static_cast<std::size_t> (count));
    return true;
}

bool SilentAudioReader::readSamples (int* const* destinations, int numDestinations, int destinationOffset,
                                     juce::int64 start, int count)
{
    return readFromMemory (destinations, numDestinations, destinationOffset, start, count);
}

void SilentAudioReader::readMaxLevels (juce::int64, juce::int64, juce::Range<float>* results, int channelCount)
{
    for (int c = 0; c < channelCount; ++c)
        results[c] = juce::Range<float>();
}

DecoratedAudioSubsectionReader::DecoratedAudioSubsectionReader (juce::AudioFormatReader* source, std::int64_t start,
                                                                std::int64_t length)
    : juce::AudioSubsectionReader (source, start, length, false), ownedSource (source)
{
}

DecoratedAudioSubsectionReader::~DecoratedAudioSubsectionReader() = default;

ImageAudioFormat::ImageAudioFormat()
    : juce::AudioFormat (formatName, juce::StringArray { ".jpg", ".jpeg", ".png", ".bmp" })
{
}

juce::AudioFormatReader* ImageAudioFormat::createReaderFor (juce::InputStream* stream, bool)
{
    delete stream;
    return new ImageAudioReader();
}

} // namespace velqa
