#include "MediaFixtures.h"

#include "tracks/ArtworkExtractors.h"
#include "tracks/MediaFileInfo.h"
#include "tracks/MediaInfoTagger.h"
#include "tracks/VirtualTrack.h"

#include "core/AudioFileChunks.h"

#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace tracks;

namespace
{
/** Gives one picture for every file, and remembers what it was asked. */
class FakeExtractor : public ArtworkExtractor
{
public:
    juce::Image extractArtwork (const juce::String& path, double position) override
    {
        askedPath = path;
        askedPosition = position;
        juce::Image image (juce::Image::RGB, 7, 5, true);
        return image;
    }

    juce::String askedPath;
    double askedPosition = 0.0;
};

struct ScopedExtractor
{
    ScopedExtractor() { ArtworkExtractors::getInstance()->add (&extractor); }
    ~ScopedExtractor() { ArtworkExtractors::getInstance()->remove (&extractor); }
    FakeExtractor extractor;
};
} // namespace

TEST (WaveTagger, PcmFormatsGiveBitRateChannelsAndACutDuration)
{
    test::TempFolder folder;
    struct Case { const char* name; double rate; int channels, bits; juce::int64 samples; int bitrate; const char* mode; double duration; };

    for (const auto& c : { Case { "a.wav", 44100, 2, 16, 44100, 1411, "Stereo", 1000 }, Case { "b.wav", 48000, 1, 24, 47999, 1152, "Mono", 999 },
                           Case { "c.aiff", 48000, 2, 16, 24000, 1536, "Stereo", 500 } })
    {
        const auto file = test::writePcm (folder.file (c.name), c.rate, c.channels, c.bits, c.samples);
        const MediaFileInfo info (file.getFullPathName(), false);

        EXPECT_EQ (info.bitrate, c.bitrate) << c.name;
        EXPECT_EQ (info.channelMode, c.mode) << c.name;
        EXPECT_EQ (info.duration, c.duration) << c.name;
        EXPECT_EQ (info.bitDepth, c.bits) << c.name;
        EXPECT_EQ (info.sampleRate, (int) c.rate) << c.name;
        EXPECT_EQ (info.fileFormat, juce::String (c.name).endsWith (".wav") ? 1 : 2);
    }

    const auto bogus = folder.write ("bogus.wav", juce::MemoryBlock ("RIFF....WAVEjunk", 16));
    MediaFileInfo info (bogus.getFullPathName(), false);
    EXPECT_EQ (info.title, "bogus");
    EXPECT_FALSE (info.tagger->read (false));
    info.setWriteThrough (true);
    EXPECT_FALSE (info.setTitle ("x")) << "WAV files are read only";
}

TEST (WaveTagger, AChunkListJucesReaderWouldReadUnsafelyReadsAsUnknown)
{
    // A WAV file of one chunk before its format, then its format and four bytes of sound.
    const auto wav = [] (const char* firstTag, std::uint32_t firstSize, int channels)
    {
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt (4 + 12 + 24 + 12);
        out.write ("WAVE", 4);
        out.write (firstTag, 4);
        out.writeInt ((int) firstSize);
        out.writeInt (0);
        out.write ("fmt ", 4);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort ((short) channels);
        out.writeInt (44100);
        out.writeInt (44100 * 2 * channels);
        out.writeShort ((short) (2 * channels));
        out.writeShort (16);
        out.write ("data", 4);
        out.writeInt (4);
        out.writeInt (0);
        return out.getMemoryBlock();
    };

    test::TempFolder folder;
    struct Case { const char* name; const char* tag; std::uint32_t size; int channels; bool reads; };

    for (const auto& c : { Case { "sound.wav", "junk", 4, 2, true },
                           Case { "list-past-the-end.wav", "LIST", 0x7ffffff0u, 2, false },
                           Case { "thousands-of-channels.wav", "junk", 4, 4000, false } })
    {
        MediaFileInfo info (folder.write (c.name, wav (c.tag, c.size, c.channels)).getFullPathName(), false);
        EXPECT_EQ (info.tagger->read (false), c.reads) << c.name;
        EXPECT_EQ (info.sampleRate, c.reads ? 44100 : 0) << c.name;
    }
}

namespace
{
/** A WAV file of four bytes of sound with INFO lists of the given items (id, bytes as they are
    stored), one list before the sound and, when given, one after it. */
juce::MemoryBlock wavWithInfo (const std::vector<std::pair<const char*, std::string>>& before,
                               const std::vector<std::pair<const char*, std::string>>& after = {}, int cutListBy = 0)
{
    const auto list = [] (const std::vector<std::pair<const char*, std::string>>& items)
    {
        juce::MemoryOutputStream body;
        body.write ("INFO", 4);
        for (const auto& [id, text] : items)
        {
            body.write (id, 4);
            body.writeInt ((int) text.size());
            body.write (text.data(), text.size());
            if (text.size() % 2 != 0)
                body.writeByte (0);
        }
        juce::MemoryOutputStream chunk;
        chunk.write ("LIST", 4);
        chunk.writeInt ((int) body.getDataSize());
        chunk << body.getMemoryBlock();
        return chunk.getMemoryBlock();
    };

    juce::MemoryOutputStream chunks;
    chunks.write ("fmt ", 4);
    chunks.writeInt (16);
    chunks.writeShort (1);
    chunks.writeShort (2);
    chunks.writeInt (44100);
    chunks.writeInt (44100 * 4);
    chunks.writeShort (4);
    chunks.writeShort (16);
    if (! before.empty())
        chunks << list (before);
    chunks.write ("data", 4);
    chunks.writeInt (4);
    chunks.writeInt (0);
    if (! after.empty())
        chunks << list (after);

    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt ((int) chunks.getDataSize() + 4);
    out.write ("WAVE", 4);
    out << chunks.getMemoryBlock();
    auto bytes = out.getMemoryBlock();
    bytes.setSize (bytes.getSize() - (size_t) cutListBy);
    return bytes;
}

bool run (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    return process.start (arguments, 0) && process.waitForProcessToFinish (60000) && process.getExitCode() == 0;
}
} // namespace

TEST (WaveTagger, TheInfoListThatFfmpegWritesGivesArtistTitleGenreAlbumYearAndTrack)
{
    if (! juce::File ("/usr/bin/ffmpeg").existsAsFile())
        GTEST_SKIP() << "ffmpeg is not installed";

    test::TempFolder folder;
    const auto file = folder.file ("tagged.wav");
    const auto title = juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x93 Nacht");
    ASSERT_TRUE (run ({ "/usr/bin/ffmpeg", "-v", "error", "-nostdin", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.5",
                        "-metadata", "artist=The Artist", "-metadata", "title=" + title, "-metadata", "genre=Deep House",
                        "-metadata", "album=An Album", "-metadata", "date=2019", "-metadata", "track=7",
                        "-metadata", "comment=said and done", file.getFullPathName() }));

    const MediaFileInfo info (file.getFullPathName(), false);
    EXPECT_EQ (info.artist, "The Artist");
    EXPECT_EQ (info.title, title);
    EXPECT_EQ (info.genre, "Deep House");
    EXPECT_EQ (info.album, "An Album");
    EXPECT_EQ (info.year, 2019);
    EXPECT_EQ (info.trackNumber, 7);
    EXPECT_EQ (info.comment, "said and done");
    EXPECT_EQ (info.sampleRate, 44100) << "the sound is read as before";
}

TEST (WaveTagger, InfoTextsAreCheckedAndBoundedByTheirChunksAndTheFile)
{
    test::TempFolder folder;
    const auto read = [&] (const char* name, const juce::MemoryBlock& bytes) {
        return std::make_unique<MediaFileInfo> (folder.write (name, bytes).getFullPathName(), false);
    };

    // Latin-1 from an older tagger, a list after the sound, padding and NULs, an empty title
    // that leaves the file's name.
    {
        const auto info = read ("latin.wav", wavWithInfo ({ { "IART", "Caf\xe9 Tacuba" }, { "INAM", std::string ("\0", 1) } },
                                                         { { "IGNR", std::string ("Rock\0\0junk", 10) }, { "ITRK", "3/12" } }));
        EXPECT_EQ (info->artist, juce::String::fromUTF8 ("Caf\xc3\xa9 Tacuba"));
        EXPECT_EQ (info->title, "latin");
        EXPECT_EQ (info->genre, "Rock");
        EXPECT_EQ (info->trackNumber, 3);
    }

    // A list cut by the file's end, and an item whose size claims more than its list holds:
    // what lies inside is read, nothing beyond.
    const auto textsOf = [] (const juce::MemoryBlock& bytes) {
        juce::MemoryInputStream stream (bytes, false);
        return core::readRiffInfo (stream);
    };
    {
        const auto texts = textsOf (wavWithInfo ({ { "IART", "Somebody" } }, { { "INAM", "Title" } }, 3));
        EXPECT_EQ (texts.at ("IART"), "Somebody");
        EXPECT_EQ (texts.at ("INAM"), "Tit");
    }
    {
        auto bytes = wavWithInfo ({ { "IART", "Somebody" }, { "IGNR", "Techno" } });
        // The first item's size (after "RIFF....WAVE", the format and "LIST....INFOIART").
        const auto at = 12 + 24 + 12 + 4;
        auto* size = static_cast<std::uint8_t*> (bytes.getData()) + at;
        size[0] = 0xf0; size[1] = 0xff; size[2] = 0xff; size[3] = 0x7f;
        const auto texts = textsOf (bytes);
        ASSERT_EQ (texts.size(), 1u);
        EXPECT_TRUE (texts.at ("IART").startsWith ("Somebody")) << "read to the end of its list, no further";
        EXPECT_EQ (texts.count ("IGNR"), 0u);
    }
}

TEST (MediaInfoValues, TheTableOfValuesFillsTheFields)
{
    using Stream = MediaInfoTagger::Stream;
    std::map<std::pair<Stream, juce::String>, juce::String> values {
        { { Stream::general, "Album" }, "Album" },      { { Stream::general, "Title" }, "Title" },
        { { Stream::general, "Performer" }, "" },       { { Stream::general, "Author" }, "Author" },
        { { Stream::general, "Year" }, "2012-05-01" },  { { Stream::video, "Duration" }, "1234.5" },
        { { Stream::video, "Width" }, "1998" },         { { Stream::video, "Height" }, "1080" },
        { { Stream::video, "DisplayAspectRatio_String" }, "1.85" }, { { Stream::video, "Codec_String" }, "AVC" },
        { { Stream::video, "BitDepth_String" }, "8 bits" },         { { Stream::video, "FrameRate" }, "23.976" },
        { { Stream::video, "BitRate" }, "4999999" },
    };

    MediaFileInfo info ("/nowhere/x.wma", false);
    ASSERT_EQ (info.mediaType, 0);
    MediaInfoTagger::readValues (info, [&] (Stream stream, const char* parameter)
    {
        const auto found = values.find ({ stream, parameter });
        return found != values.end() ? found->second : juce::String();
    });

    EXPECT_EQ (info.album, "Album");
    EXPECT_EQ (info.title, "Title");
    EXPECT_EQ (info.artist, "Author") << "an empty performer gives way to the author";
    EXPECT_EQ (info.year, 2012);
    EXPECT_EQ (info.duration, 1234.5) << "the video stream's, without an audio stream";
    EXPECT_EQ (info.sampleRate, 0);
    EXPECT_EQ (info.videoResolution, "1998x1080");
    EXPECT_EQ (info.mediaType, 1);
    EXPECT_EQ (info.aspectRatio, "1.85:1");
    EXPECT_EQ (info.videoCodec, "AVC");
    EXPECT_EQ (info.colorBitDepth, "8 bits");
    EXPECT_DOUBLE_EQ (info.frameRate, 23.976);
    EXPECT_EQ (info.videoBitrate, 4999);

    values[{ Stream::general, "Performer" }] = "Performer";
    values[{ Stream::video, "Height" }] = "";
    MediaFileInfo second ("/nowhere/y.wma", false);
    MediaInfoTagger::readValues (second, [&] (Stream stream, const char* parameter)
    {
        const auto found = values.find ({ stream, parameter });
        return found != values.end() ? found->second : juce::String();
    });
    EXPECT_EQ (second.artist, "Performer");
    EXPECT_EQ (second.videoResolution, "") << "a width alone is no resolution";
    EXPECT_EQ (second.mediaType, 0);
    EXPECT_EQ (second.aspectRatio, "");

    EXPECT_EQ (MediaInfoTagger::aspectRatioText ("16:9"), "16:9");
    EXPECT_EQ (MediaInfoTagger::aspectRatioText ("1.85"), "1.85:1");
}

TEST (MediaInfoTagger, VideoFilesAreMeasuredByMediaInfo)
{
    test::TempFolder folder;
    const auto movie = folder.write ("movie.mov", test::makeMp4 (true, 1280, 720, 2));
    const MediaFileInfo info (movie.getFullPathName(), false);

    EXPECT_EQ (info.fileFormat, 13);
    EXPECT_EQ (info.mediaType, 1);
    EXPECT_EQ (info.videoResolution, "1280x720");
    EXPECT_EQ (info.aspectRatio, "16:9");
    EXPECT_EQ (info.sampleRate, 44100);
    EXPECT_NEAR (info.frameRate, 25.0, 0.01);
    EXPECT_NEAR (info.duration, 2000.0, 10.0);
    EXPECT_FALSE (info.videoCodec.isEmpty());

    const auto silent = folder.write ("silent.mkv", test::makeMp4 (false, 640, 480, 3));
    const MediaFileInfo video (silent.getFullPathName(), false);
    EXPECT_NEAR (video.duration, 3000.0, 10.0) << "from the video stream";
    EXPECT_EQ (video.sampleRate, 0);

    const auto junk = folder.write ("junk.avi", juce::MemoryBlock ("RIFF", 4));
    MediaFileInfo nothing (junk.getFullPathName(), false);
    EXPECT_EQ (nothing.title, "junk");
    EXPECT_TRUE (nothing.tagger->read (false)) << "read does not depend on MediaInfoLib opening the file";
}

TEST (MediaInfoTagger, TheEmbeddedCoverIsReadAndWithoutOneTheExtractorsAreAsked)
{
    test::TempFolder folder;
    const auto covered = folder.write ("covered.mp4", test::makeMp4 (true, 320, 240));
    {
        const auto picture = test::makePicture (16, 9);
        TagLib::MP4::File mp4 (covered.getFullPathName().toRawUTF8());
        TagLib::MP4::CoverArtList covers;
        covers.append (TagLib::MP4::CoverArt (TagLib::MP4::CoverArt::PNG,
                                              TagLib::ByteVector (static_cast<const char*> (picture.getData()), (unsigned int) picture.getSize())));
        mp4.tag()->setItem ("covr", covers);
        ASSERT_TRUE (mp4.save());
    }

    const auto bare = folder.write ("bare.mov", test::makeMp4 (true, 320, 240));
    EXPECT_FALSE (MediaFileInfo::readArtworkOfFile (bare.getFullPathName(), {}).isValid()) << "no extractor registered";

    ScopedExtractor scoped;
    const auto cover = MediaFileInfo::readArtworkOfFile (covered.getFullPathName(), {});
    EXPECT_EQ (cover.getWidth(), 16) << "the embedded cover comes first";
    EXPECT_TRUE (scoped.extractor.askedPath.isEmpty());

    EXPECT_EQ (MediaFileInfo (bare.getFullPathName(), true).artwork.getWidth(), 7);
    EXPECT_EQ (scoped.extractor.askedPath, bare.getFullPathName());
    EXPECT_EQ (scoped.extractor.askedPosition, -1.0);

    // A virtual track's picture comes from its video part at the video's position, never from
    // the video file's own cover.
    VirtualTrack record (bare.getFullPathName(), 0.0, 10.0);
    record.setVideo (covered.getFullPathName(), 3.0, 2.0);
    const auto recordFile = folder.file ("Mix.zindomedia");
    ASSERT_TRUE (record.write (recordFile));
    EXPECT_EQ (MediaFileInfo::readArtworkOfFile (recordFile.getFullPathName(), {}).getWidth(), 7);
    EXPECT_EQ (scoped.extractor.askedPath, covered.getFullPathName());
    EXPECT_EQ (scoped.extractor.askedPosition, 6.0);

    EXPECT_FALSE (MediaInfoTagger::decodeCover ("No", "iVBORw0KGgo=").isValid());
    EXPECT_FALSE (MediaInfoTagger::decodeCover ("Yes", "not base64 !").isValid());
}

TEST (ArtworkExtractors, ExtractorsAreAskedInOrderUntilOneHasAPicture)
{
    struct Empty : ArtworkExtractor
    {
        juce::Image extractArtwork (const juce::String&, double) override { ++asked; return {}; }
        int asked = 0;
    } empty;

    auto* list = ArtworkExtractors::getInstance();
    ASSERT_NE (list, nullptr);
    EXPECT_FALSE (list->extract ("/x.mp4", -1.0).isValid());

    FakeExtractor fake;
    list->add (&empty);
    list->add (&empty);
    list->add (&fake);
    EXPECT_EQ (list->extract ("/x.mp4", 12.5).getWidth(), 7);
    EXPECT_EQ (empty.asked, 1) << "listed once";
    EXPECT_EQ (fake.askedPosition, 12.5);

    list->remove (&fake);
    list->remove (&fake);
    EXPECT_FALSE (list->extract ("/x.mp4", -1.0).isValid());
    list->remove (&empty);
}

TEST (MediaInfoValues, NumbersBeyondTheirRangeAreHeldAtItsEnds)
{
    MediaFileInfo info ("/nowhere/x.mkv", false);
    MediaInfoTagger::readValues (info, [] (MediaInfoTagger::Stream, const char* parameter)
    {
        const juce::String name (parameter);
        return name == "SamplingRate" ? juce::String ("1e30") : name == "BitRate" ? juce::String ("-1e300")
                                                            : name == "BitDepth" ? juce::String ("nan") : juce::String();
    });

    EXPECT_EQ (info.sampleRate, std::numeric_limits<int>::max());
    EXPECT_EQ (info.bitrate, std::numeric_limits<int>::min());
    EXPECT_EQ (info.videoBitrate, std::numeric_limits<int>::min());
    EXPECT_EQ (info.bitDepth, 0);
}
