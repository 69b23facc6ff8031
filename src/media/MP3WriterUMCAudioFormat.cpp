#include "media/MP3WriterUMCAudioFormat.h"

#include <lame/lame.h>

namespace media
{

namespace
{
// Samples handed to the encoder at once; its output for them fits 1.25 x samples + 7200.
constexpr int blockSamples = 4096;

lame_global_flags* flagsOf (void* encoder) noexcept
{
    return static_cast<lame_global_flags*> (encoder);
}
} // namespace

MP3WriterUMCAudioFormat::MP3WriterUMCAudioFormat() : juce::AudioFormat (formatName, ".mp3") {}

MP3WriterUMCAudioFormat::~MP3WriterUMCAudioFormat() = default;

juce::Array<int> MP3WriterUMCAudioFormat::getPossibleSampleRates()
{
    return { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 };
}

juce::AudioFormatWriter* MP3WriterUMCAudioFormat::createWriterFor (juce::OutputStream* stream, double sampleRate,
                                                                    unsigned int numberOfChannels, int,
                                                                    const juce::StringPairArray&, int qualityOptionIndex)
{
    const auto options = getQualityOptions();

    if (stream == nullptr || numberOfChannels < 1 || numberOfChannels > 2
        || ! getPossibleSampleRates().contains (juce::roundToInt (sampleRate)))
        return nullptr;

    const auto& quality = options[juce::isPositiveAndBelow (qualityOptionIndex, options.size()) ? qualityOptionIndex : 0];
    const auto bitRate = quality.getIntValue() * 1000;

    auto writer = std::make_unique<UMCWriter> (stream, sampleRate, numberOfChannels, bitRate);

    if (! writer->isValid())
    {
        // The caller keeps the stream when no writer is made.
        writer->detachStream();
        return nullptr;
    }

    return writer.release();
}

//==============================================================================
UMCWriter::UMCWriter (juce::OutputStream* stream, double rate, unsigned int channels, int bitRate)
    : juce::AudioFormatWriter (stream, MP3WriterUMCAudioFormat::formatName, rate, channels, 16)
{
    usesFloatingPointData = true;

    auto* flags = lame_init();

    if (flags == nullptr)
        return;

    lame_set_num_channels (flags, (int) channels);
    lame_set_in_samplerate (flags, juce::roundToInt (rate));
    lame_set_out_samplerate (flags, juce::roundToInt (rate));
    lame_set_VBR (flags, vbr_off);
    lame_set_brate (flags, bitRate / 1000);
    lame_set_mode (flags, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_quality (flags, 2);
    lame_set_bWriteVbrTag (flags, 1);

    if (lame_init_params (flags) < 0)
    {
        lame_close (flags);
        return;
    }

    encoder = flags;
    encodedCapacity = blockSamples + blockSamples / 4 + 7200;
    encoded.malloc ((size_t) encodedCapacity);
    startPosition = stream != nullptr ? stream->getPosition() : 0;
}

UMCWriter::~UMCWriter()
{
    finish();

    if (encoder != nullptr)
        lame_close (flagsOf (encoder));
}

bool UMCWriter::write (const int** samplesToWrite, int numSamples)
{
    if (encoder == nullptr || output == nullptr || finished || failed || samplesToWrite == nullptr || samplesToWrite[0] == nullptr)
        return false;

    const auto* left = reinterpret_cast<const float*> (samplesToWrite[0]);
    const auto* right = numChannels > 1 && samplesToWrite[1] != nullptr ? reinterpret_cast<const float*> (samplesToWrite[1]) : left;

    for (int done = 0; done < numSamples;)
    {
        const auto n = juce::jmin (blockSamples, numSamples - done);
        const auto bytes = lame_encode_buffer_ieee_float (flagsOf (encoder), left + done, right + done, n,
                                                          encoded.get(), encodedCapacity);

        if (bytes < 0 || (bytes > 0 && ! output->write (encoded.get(), (size_t) bytes)))
        {
            failed = true;
            return false;
        }

        done += n;
        samplesWritten += n;
    }

    return true;
}

bool UMCWriter::flush()
{
    if (output == nullptr)
        return false;

    output->flush();
    return ! failed;
}

bool UMCWriter::finish()
{
    if (finished || encoder == nullptr || output == nullptr)
        return false;

    finished = true;
    const auto bytes = lame_encode_flush (flagsOf (encoder), encoded.get(), encodedCapacity);

    if (bytes < 0 || (bytes > 0 && ! output->write (encoded.get(), (size_t) bytes)))
        return false;

    // The Info frame at the start was written before the length was known.
    unsigned char tag[2880];
    const auto tagBytes = lame_get_lametag_frame (flagsOf (encoder), tag, sizeof (tag));
    const auto end = output->getPosition();

    if (tagBytes > 0 && tagBytes <= sizeof (tag) && output->setPosition (startPosition))
    {
        output->write (tag, tagBytes);
        output->setPosition (end);
    }

    output->flush();
    return true;
}

} // namespace media
