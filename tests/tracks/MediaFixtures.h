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

namespace tracks::test
{

/** ISO base media boxes, built by hand. */
class Mp4Writer
{
public:
    using Bytes = std::vector<std::uint8_t>;

    static void u8 (Bytes& b, unsigned v) { b.push_back ((std::uint8_t) v); }
    static void u16 (Bytes& b, unsigned v) { u8 (b, v >> 8); u8 (b, v); }
    static void u32 (Bytes& b, std::uint32_t v) { u16 (b, v >> 16); u16 (b, v & 0xffff); }
    static void text (Bytes& b, const char* t) { while (*t != 0) u8 (b, (unsigned char) *t++); }
    static void zeros (Bytes& b, int n) { b.insert (b.end(), (size_t) n, 0); }
    static void append (Bytes& b, const Bytes& more) { b.insert (b.end(), more.begin(), more.end()); }

    static Bytes box (const char* type, const Bytes& payload)
    {
        Bytes b;
        u32 (b, (std::uint32_t) (8 + payload.size()));
        text (b, type);
        append (b, payload);
        return b;
    }

    static Bytes fullBox (const char* type, std::uint32_t versionAndFlags, const Bytes& payload)
    {
        Bytes p;
        u32 (p, versionAndFlags);
        append (p, payload);
        return box (type, p);
    }

    static Bytes concat (std::initializer_list<Bytes> parts)
    {
        Bytes b;
        for (const auto& p : parts)
            append (b, p);
        return b;
    }

    static void matrix (Bytes& b)
    {
        for (std::uint32_t v : { 0x10000u, 0u, 0u, 0u, 0x10000u, 0u, 0u, 0u, 0x40000000u })
            u32 (b, v);
    }

    static Bytes tkhd (int id, std::uint32_t duration, int width, int height, bool audio)
    {
        Bytes p;
        u32 (p, 0); u32 (p, 0); u32 (p, (std::uint32_t) id); u32 (p, 0); u32 (p, duration);
        zeros (p, 8); u16 (p, 0); u16 (p, 0); u16 (p, audio ? 0x100 : 0); u16 (p, 0);
        matrix (p);
        u32 (p, (std::uint32_t) width << 16); u32 (p, (std::uint32_t) height << 16);
        return fullBox ("tkhd", 7, p);
    }

    static Bytes mdhd (std::uint32_t timescale, std::uint32_t duration)
    {
        Bytes p;
        u32 (p, 0); u32 (p, 0); u32 (p, timescale); u32 (p, duration); u16 (p, 0x55c4); u16 (p, 0);
        return fullBox ("mdhd", 0, p);
    }

    static Bytes hdlr (const char* kind)
    {
        Bytes p;
        u32 (p, 0); text (p, kind); zeros (p, 12); text (p, "Handler"); u8 (p, 0);
        return fullBox ("hdlr", 0, p);
    }

    static Bytes dinf()
    {
        Bytes dref;
        u32 (dref, 1);
        append (dref, fullBox ("url ", 1, {}));
        return box ("dinf", fullBox ("dref", 0, dref));
    }

    /** One chunk of `samples` one-byte samples at the offset, each lasting `delta`. */
    static Bytes tables (const Bytes& sampleEntry, std::uint32_t samples, std::uint32_t delta, std::uint32_t offset)
    {
        Bytes stsd; u32 (stsd, 1); append (stsd, sampleEntry);
        Bytes stts; u32 (stts, 1); u32 (stts, samples); u32 (stts, delta);
        Bytes stsc; u32 (stsc, 1); u32 (stsc, 1); u32 (stsc, samples); u32 (stsc, 1);
        Bytes stsz; u32 (stsz, 1); u32 (stsz, samples);
        Bytes stco; u32 (stco, 1); u32 (stco, offset);
        return box ("stbl", concat ({ fullBox ("stsd", 0, stsd), fullBox ("stts", 0, stts), fullBox ("stsc", 0, stsc),
                                      fullBox ("stsz", 0, stsz), fullBox ("stco", 0, stco) }));
    }

    static Bytes descriptor (unsigned tag, const Bytes& payload)
    {
        Bytes b; u8 (b, tag); u8 (b, (unsigned) payload.size()); append (b, payload);
        return b;
    }

    static Bytes audioEntry (int channels, std::uint32_t rate, std::uint32_t bitrate)
    {
        Bytes p;
        zeros (p, 6); u16 (p, 1); zeros (p, 8); u16 (p, (unsigned) channels); u16 (p, 16); u16 (p, 0); u16 (p, 0); u32 (p, rate << 16);

        Bytes config; u8 (config, 0x40); u8 (config, 0x15); u8 (config, 0); u16 (config, 0); u32 (config, bitrate); u32 (config, bitrate);
        append (config, descriptor (5, { 0x12, 0x10 }));
        Bytes es; u16 (es, 1); u8 (es, 0);
        append (es, descriptor (4, config));
        append (es, descriptor (6, { 0x02 }));
        append (p, fullBox ("esds", 0, descriptor (3, es)));
        return box ("mp4a", p);
    }

    static Bytes videoEntry (const char* code, int width, int height)
    {
        Bytes p;
        zeros (p, 6); u16 (p, 1); zeros (p, 16); u16 (p, (unsigned) width); u16 (p, (unsigned) height);
        u32 (p, 0x480000); u32 (p, 0x480000); u32 (p, 0); u16 (p, 1); zeros (p, 32); u16 (p, 0x18); u16 (p, 0xffff);
        return box (code, p);
    }
};

/** An MPEG-4 file: optionally an AAC-described audio track of `seconds` at 44100 Hz stereo
    128 kbit/s, optionally a video track of that size at 25 frames per second (sample entry
    "avc1" by default). The samples are placeholders: tag readers and MediaInfoLib read the
    boxes, nothing decodes them. */
inline juce::MemoryBlock makeMp4 (bool audio, int videoWidth = 0, int videoHeight = 0, int seconds = 2, const char* videoCode = "avc1")
{
    using W = Mp4Writer;
    const auto audioSamples = (std::uint32_t) (seconds * 44100 / 1024);
    const auto videoFrames = (std::uint32_t) (seconds * 25);

    const auto build = [&] (std::uint32_t dataOffset)
    {
        W::Bytes mvhd;
        W::u32 (mvhd, 0); W::u32 (mvhd, 0); W::u32 (mvhd, 1000); W::u32 (mvhd, (std::uint32_t) seconds * 1000);
        W::u32 (mvhd, 0x10000); W::u16 (mvhd, 0x100); W::zeros (mvhd, 10); W::matrix (mvhd); W::zeros (mvhd, 24); W::u32 (mvhd, 3);

        W::Bytes moov = W::fullBox ("mvhd", 0, mvhd);

        if (audio)
            W::append (moov, W::box ("trak", W::concat ({ W::tkhd (1, (std::uint32_t) seconds * 1000, 0, 0, true),
                W::box ("mdia", W::concat ({ W::mdhd (44100, audioSamples * 1024), W::hdlr ("soun"),
                    W::box ("minf", W::concat ({ W::fullBox ("smhd", 0, { 0, 0, 0, 0 }), W::dinf(),
                        W::tables (W::audioEntry (2, 44100, 128000), audioSamples, 1024, dataOffset) })) })) })));

        if (videoWidth > 0)
            W::append (moov, W::box ("trak", W::concat ({ W::tkhd (2, (std::uint32_t) seconds * 1000, videoWidth, videoHeight, false),
                W::box ("mdia", W::concat ({ W::mdhd (1000, videoFrames * 40), W::hdlr ("vide"),
                    W::box ("minf", W::concat ({ W::fullBox ("vmhd", 1, { 0, 0, 0, 0, 0, 0, 0, 0 }), W::dinf(),
                        W::tables (W::videoEntry (videoCode, videoWidth, videoHeight), videoFrames, 40, dataOffset) })) })) })));

        W::Bytes ftyp;
        W::text (ftyp, "M4A "); W::u32 (ftyp, 0); W::text (ftyp, "M4A mp42isom");
        return W::concat ({ W::box ("ftyp", ftyp), W::box ("moov", moov) });
    };

    const auto head = build (0);
    const auto file = build ((std::uint32_t) head.size() + 8);
    const auto samples = juce::jmax (audio ? audioSamples : 0u, videoWidth > 0 ? videoFrames : 0u);
    const auto mdat = W::box ("mdat", W::Bytes (samples, 0));

    juce::MemoryBlock block (file.data(), file.size());
    block.append (mdat.data(), mdat.size());
    return block;
}

} // namespace tracks::test

namespace tracks::test
{

/** A tone made by sox (".flac", ".ogg", ".wav", ... by the target's extension); false when sox
    failed. */
inline bool soxTone (const juce::File& target, double seconds, int channels = 2, int rate = 44100)
{
    juce::ChildProcess sox;
    const juce::StringArray arguments { "sox", "-q", "-n", "-r", juce::String (rate), "-c", juce::String (channels),
                                        target.getFullPathName(), "synth", juce::String (seconds), "sine", "440" };
    return sox.start (arguments, 0) && sox.waitForProcessToFinish (30000) && sox.getExitCode() == 0 && target.existsAsFile();
}

/** The checksum of an Ogg page (CRC-32, polynomial 0x04c11db7, not reflected, start 0). */
inline std::uint32_t oggChecksum (const std::uint8_t* data, size_t size)
{
    std::uint32_t crc = 0;

    for (size_t i = 0; i < size; ++i)
    {
        crc ^= (std::uint32_t) data[i] << 24;

        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }

    return crc;
}

/** Rewrites the bit rates (bit/s) that an Ogg Vorbis file's identification header declares,
    and the first page's checksum. */
inline void setVorbisBitrates (const juce::File& file, std::int32_t maximum, std::int32_t nominal, std::int32_t minimum)
{
    auto bytes = bytesOf (file);
    auto* data = static_cast<std::uint8_t*> (bytes.getData());
    const auto pageLength = [&]
    {
        size_t length = 27 + data[26];
        for (int i = 0; i < data[26]; ++i)
            length += data[27 + i];
        return length;
    }();

    const auto* found = std::search (data, data + pageLength, "\x01vorbis", "\x01vorbis" + 7);
    auto* header = const_cast<std::uint8_t*> (found);
    const auto putLittleEndian = [] (std::uint8_t* target, std::int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            target[i] = (std::uint8_t) (((std::uint32_t) value >> (8 * i)) & 0xff);
    };

    putLittleEndian (header + 16, maximum);
    putLittleEndian (header + 20, nominal);
    putLittleEndian (header + 24, minimum);
    std::memset (data + 22, 0, 4);
    const auto crc = oggChecksum (data, pageLength);

    for (int i = 0; i < 4; ++i)
        data[22 + i] = (std::uint8_t) ((crc >> (8 * i)) & 0xff);

    file.replaceWithData (bytes.getData(), bytes.getSize());
}

} // namespace tracks::test

namespace tracks::test
{

/** An ASF (WMA) file: a header with the file and stream properties of a 44100 Hz stereo
    audio stream declared at 128 kbit/s lasting `seconds`, and an empty data object. */
inline juce::MemoryBlock makeWma (int seconds = 3)
{
    using Bytes = std::vector<std::uint8_t>;
    const auto le = [] (Bytes& b, std::uint64_t v, int n) { for (int i = 0; i < n; ++i, v >>= 8) b.push_back ((std::uint8_t) (v & 0xff)); };
    const auto guid = [] (Bytes& b, std::initializer_list<std::uint8_t> g) { b.insert (b.end(), g); };
    const auto object = [&] (std::initializer_list<std::uint8_t> id, const Bytes& payload)
    {
        Bytes b;
        guid (b, id);
        le (b, 24 + payload.size(), 8);
        b.insert (b.end(), payload.begin(), payload.end());
        return b;
    };

    Bytes fileProperties;
    guid (fileProperties, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 });
    le (fileProperties, 0, 8); le (fileProperties, 0, 8); le (fileProperties, 0, 8);
    le (fileProperties, (std::uint64_t) seconds * 10000000 + 30000000, 8); // play duration, preroll included
    le (fileProperties, (std::uint64_t) seconds * 10000000, 8);
    le (fileProperties, 3000, 8); // preroll in ms
    le (fileProperties, 2, 4); le (fileProperties, 3200, 4); le (fileProperties, 3200, 4); le (fileProperties, 128000, 4);

    Bytes format; // WAVEFORMATEX of WMA 2
    le (format, 0x161, 2); le (format, 2, 2); le (format, 44100, 4); le (format, 16000, 4); le (format, 2972, 2); le (format, 16, 2);
    le (format, 10, 2); format.insert (format.end(), 10, 0);

    Bytes streamProperties;
    guid (streamProperties, { 0x40, 0x9e, 0x69, 0xf8, 0x4d, 0x5b, 0xcf, 0x11, 0xa8, 0xfd, 0x00, 0x80, 0x5f, 0x5c, 0x44, 0x2b });
    guid (streamProperties, { 0x50, 0xcd, 0xc3, 0xbf, 0x8f, 0x61, 0xcf, 0x11, 0x8b, 0xb2, 0x00, 0xaa, 0x00, 0xb4, 0xe2, 0x20 });
    le (streamProperties, 0, 8); le (streamProperties, format.size(), 4); le (streamProperties, 0, 4); le (streamProperties, 1, 2); le (streamProperties, 0, 4);
    streamProperties.insert (streamProperties.end(), format.begin(), format.end());

    const auto fp = object ({ 0xa1, 0xdc, 0xab, 0x8c, 0x47, 0xa9, 0xcf, 0x11, 0x8e, 0xe4, 0x00, 0xc0, 0x0c, 0x20, 0x53, 0x65 }, fileProperties);
    const auto sp = object ({ 0x91, 0x07, 0xdc, 0xb7, 0xb7, 0xa9, 0xcf, 0x11, 0x8e, 0xe6, 0x00, 0xc0, 0x0c, 0x20, 0x53, 0x65 }, streamProperties);

    Bytes headerPayload;
    le (headerPayload, 2, 4); headerPayload.push_back (1); headerPayload.push_back (2);
    headerPayload.insert (headerPayload.end(), fp.begin(), fp.end());
    headerPayload.insert (headerPayload.end(), sp.begin(), sp.end());
    const auto header = object ({ 0x30, 0x26, 0xb2, 0x75, 0x8e, 0x66, 0xcf, 0x11, 0xa6, 0xd9, 0x00, 0xaa, 0x00, 0x62, 0xce, 0x6c }, headerPayload);

    Bytes dataPayload;
    guid (dataPayload, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 });
    le (dataPayload, 0, 8); le (dataPayload, 0x0101, 2);
    const auto data = object ({ 0x36, 0x26, 0xb2, 0x75, 0x8e, 0x66, 0xcf, 0x11, 0xa6, 0xd9, 0x00, 0xaa, 0x00, 0x62, 0xce, 0x6c }, dataPayload);

    juce::MemoryBlock block (header.data(), header.size());
    block.append (data.data(), data.size());
    return block;
}

} // namespace tracks::test
