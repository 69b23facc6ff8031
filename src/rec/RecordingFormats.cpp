#include "rec/RecordingFormats.h"

namespace rec
{

namespace
{
int chunkName (const char* name) noexcept
{
    return static_cast<int> (juce::ByteOrder::littleEndianInt (name));
}

/** The sample rate as AIFF's 80-bit extended number, as JUCE writes it. */
void writeExtendedRate (juce::OutputStream& out, double sampleRate)
{
    juce::uint8 bytes[10] = {};

    if (sampleRate <= 1)
    {
        bytes[0] = 0x3f;
        bytes[1] = 0xff;
        bytes[2] = 0x80;
    }
    else
    {
        int mask = 0x40000000;
        bytes[0] = 0x40;
        int n = static_cast<int> (juce::jmin (sampleRate, 1.0e9));
        int i = 0;

        for (; i <= 32; ++i)
        {
            if ((n & mask) != 0)
                break;

            mask >>= 1;
        }

        n = n << (i + 1);
        bytes[1] = static_cast<juce::uint8> (29 - i);
        bytes[2] = static_cast<juce::uint8> ((n >> 24) & 0xff);
        bytes[3] = static_cast<juce::uint8> ((n >> 16) & 0xff);
        bytes[4] = static_cast<juce::uint8> ((n >> 8) & 0xff);
        bytes[5] = static_cast<juce::uint8> (n & 0xff);
    }

    out.write (bytes, sizeof (bytes));
}

class AiffRecordingWriter : public juce::AudioFormatWriter
{
public:
    AiffRecordingWriter (juce::OutputStream* out, double rate, unsigned int channels, juce::uint64 cap)
        : juce::AudioFormatWriter (out, "AIFF file", rate, channels, 16), maximumAudioBytes (cap)
    {
        headerPosition = out->getPosition();
        writeHeader();
    }

    ~AiffRecordingWriter() override
    {
        writeHeader();
    }

    bool write (const int** data, int numSamples) override
    {
        if (refused || numSamples <= 0)
            return numSamples == 0 && ! refused;

        const auto bytes = static_cast<juce::uint64> (numChannels) * static_cast<juce::uint64> (numSamples) * 2u;

        if (bytesWritten + bytes > maximumAudioBytes)
        {
            refused = true;
            return false;
        }

        block.ensureSize (static_cast<size_t> (bytes), false);
        auto* target = static_cast<juce::uint8*> (block.getData());

        for (int i = 0; i < numSamples; ++i)
        {
            for (unsigned int c = 0; c < numChannels; ++c)
            {
                // The words carry the sample in their upper 16 bits.
                const int word = data[c] != nullptr ? data[c][i] : 0;
                const auto sample = static_cast<juce::uint16> (static_cast<juce::int16> (word >> 16));
                *target++ = static_cast<juce::uint8> (sample >> 8);
                *target++ = static_cast<juce::uint8> (sample & 0xff);
            }
        }

        if (! output->write (block.getData(), static_cast<size_t> (bytes)))
        {
            refused = true;
            return false;
        }

        bytesWritten += bytes;
        lengthInSamples += static_cast<juce::uint64> (numSamples);
        return true;
    }

    bool flush() override
    {
        const auto end = output->getPosition();
        writeHeader();
        return output->setPosition (end);
    }

private:
    void writeHeader()
    {
        output->setPosition (headerPosition);

        constexpr int headerLength = 54;
        const auto audioBytes = static_cast<int> (bytesWritten);

        output->writeInt (chunkName ("FORM"));
        output->writeIntBigEndian (headerLength + audioBytes - 8);
        output->writeInt (chunkName ("AIFF"));
        output->writeInt (chunkName ("COMM"));
        output->writeIntBigEndian (18);
        output->writeShortBigEndian (static_cast<short> (numChannels));
        output->writeIntBigEndian (static_cast<int> (lengthInSamples));
        output->writeShortBigEndian (16);
        writeExtendedRate (*output, sampleRate);
        output->writeInt (chunkName ("SSND"));
        output->writeIntBigEndian (audioBytes + 8);
        output->writeInt (0);
        output->writeInt (0);
    }

    const juce::uint64 maximumAudioBytes;
    juce::MemoryBlock block;
    juce::uint64 lengthInSamples = 0, bytesWritten = 0;
    juce::int64 headerPosition = 0;
    bool refused = false;
};
} // namespace

RecordingAiffFormat::RecordingAiffFormat (juce::uint64 maximum) : maximumAudioBytes (maximum)
{
}

juce::AudioFormatWriter* RecordingAiffFormat::createWriterFor (juce::OutputStream* stream, double sampleRate,
                                                               unsigned int numberOfChannels, int bitsPerSample,
                                                               const juce::StringPairArray& metadataValues,
                                                               int qualityOptionIndex)
{
    if (stream != nullptr && bitsPerSample == 16 && metadataValues.size() == 0 && numberOfChannels > 0)
        return new AiffRecordingWriter (stream, sampleRate, numberOfChannels, maximumAudioBytes);

    return juce::AiffAudioFormat::createWriterFor (stream, sampleRate, numberOfChannels, bitsPerSample, metadataValues,
                                                   qualityOptionIndex);
}

} // namespace rec
