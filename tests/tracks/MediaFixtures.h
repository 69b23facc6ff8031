#pragma once

// Small media files made in the test: MP3 frames of digital silence built byte by byte, WAV
// and AIFF through JUCE's writers, pictures through JUCE's encoders, and the helpers to keep
// them in a private folder.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace tracks::test
{

/** A private folder, removed with everything in it. */
class TempFolder
{
public:
    TempFolder() : folder (juce::File::createTempFile ("zindo-tags"))
    {
        folder.createDirectory();
    }

    ~TempFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    const juce::File& get() const noexcept { return folder; }

    juce::File write (const juce::String& name, const juce::MemoryBlock& bytes) const
    {
        auto target = file (name);
        target.replaceWithData (bytes.getData(), bytes.getSize());
        return target;
    }

private:
    juce::File folder;
};

inline void putBigEndian (std::uint8_t* target, std::uint32_t value)
{
    for (int i = 3; i >= 0; --i, value >>= 8)
        target[i] = (std::uint8_t) (value & 0xff);
}

enum class Mp3Header { none, xing, info };

/** MPEG-1 layer III at 44100 Hz and 128 kbit/s: `frames` frames of 417 bytes whose side
    information and main data are all zero (silence). The first frame may carry a "Xing" or
    "Info" header with the frame count and byte count. modeBits: 0x00 stereo, 0x40 joint
    stereo, 0xc0 mono. */
inline juce::MemoryBlock makeMp3 (int frames, Mp3Header header = Mp3Header::none, std::uint8_t modeBits = 0x00)
{
    constexpr int frameBytes = 417;
    juce::MemoryBlock block ((size_t) frames * frameBytes, true);
    auto* bytes = static_cast<std::uint8_t*> (block.getData());

    for (int f = 0; f < frames; ++f)
    {
        auto* frame = bytes + f * frameBytes;
        frame[0] = 0xff;
        frame[1] = 0xfb;
        frame[2] = 0x90;
        frame[3] = modeBits;
    }

    if (header != Mp3Header::none)
    {
        const auto offset = 4 + (modeBits == 0xc0 ? 17 : 32);
        std::memcpy (bytes + offset, header == Mp3Header::xing ? "Xing" : "Info", 4);
        bytes[offset + 7] = 0x03; // frame count and byte count present
        putBigEndian (bytes + offset + 8, (std::uint32_t) frames);
        putBigEndian (bytes + offset + 12, (std::uint32_t) block.getSize());
    }

    return block;
}

/** A picture of one colour, encoded by JUCE (PNG or JPEG). */
inline juce::MemoryBlock makePicture (int width, int height, bool png = true, juce::Colour colour = juce::Colours::orange)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;

    if (png)
        juce::PNGImageFormat().writeImageToStream (image, out);
    else
        juce::JPEGImageFormat().writeImageToStream (image, out);

    return out.getMemoryBlock();
}

/** Silence in a WAV or AIFF file. */
inline juce::File writePcm (const juce::File& target, double sampleRate, int channels, int bits, juce::int64 samples)
{
    std::unique_ptr<juce::AudioFormat> format;

    if (target.hasFileExtension ("aif;aiff"))
        format = std::make_unique<juce::AiffAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();

    target.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (target.createOutputStream().release(), sampleRate, (unsigned int) channels, bits, {}, 0));

    juce::AudioBuffer<float> silence (channels, 4096);
    silence.clear();

    for (juce::int64 done = 0; done < samples;)
    {
        const auto n = (int) juce::jmin ((juce::int64) 4096, samples - done);
        writer->writeFromAudioSampleBuffer (silence, 0, n);
        done += n;
    }

    return target;
}

/** The file's bytes, to show that a refused or passed-over write changed nothing. */
inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

} // namespace tracks::test
