#include "MediaFixtures.h"

#include "tracks/M4aTagger.h"
#include "tracks/MediaFileInfo.h"
#include "tracks/TrackPropertyIds.h"

#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>

#include <gtest/gtest.h>

#include <functional>

using namespace tracks;

namespace
{
void tagWithTagLib (const juce::File& file, const std::function<void (TagLib::MP4::Tag&)>& change)
{
    TagLib::MP4::File mp4 (file.getFullPathName().toRawUTF8());
    ASSERT_TRUE (mp4.isValid());
    change (*mp4.tag());
    ASSERT_TRUE (mp4.save());
}

TagLib::MP4::Item itemOf (const juce::File& file, const char* key)
{
    TagLib::MP4::File mp4 (file.getFullPathName().toRawUTF8());
    return mp4.tag()->item (key);
}

void setMeta (TagLib::MP4::Tag& tag, const char* key, const char* text)
{
    TagLib::MP4::Item item { TagLib::StringList (TagLib::String (text, TagLib::String::UTF8)) };
    tag.setItem (key, item);
}

bool contains (const juce::MemoryBlock& bytes, const std::string& wanted)
{
    const auto* begin = static_cast<const char*> (bytes.getData());
    return std::search (begin, begin + bytes.getSize(), wanted.begin(), wanted.end()) != begin + bytes.getSize();
}

class M4aTaggerTest : public testing::Test
{
protected:
    juce::File song (const juce::String& name = "Song.m4a") { return folder.write (name, test::makeMp4 (true)); }

    std::unique_ptr<MediaFileInfo> writer (const juce::File& file)
    {
        auto info = std::make_unique<MediaFileInfo> (file.getFullPathName(), false);
        info->setWriteThrough (true);
        return info;
    }

    MediaFileInfo reread (const juce::File& file) { return MediaFileInfo (file.getFullPathName(), false); }

    test::TempFolder folder;
};
} // namespace

TEST_F (M4aTaggerTest, TheAudioTrackGivesTheTechnicalProperties)
{
    const auto info = reread (song());

    EXPECT_EQ (info.fileFormat, 5);
    EXPECT_EQ (info.mediaType, 0);
    EXPECT_EQ (info.sampleRate, 44100);
    EXPECT_NEAR (info.duration, 86 * 1024 * 1000.0 / 44100.0, 1.0);
    EXPECT_EQ (info.bitrate, 128);
    EXPECT_EQ (info.channelMode, "Stereo");
    EXPECT_EQ (info.videoResolution, "");
    ASSERT_NE (info.tagger, nullptr);
    EXPECT_TRUE (info.tagger->read (false));
}

TEST_F (M4aTaggerTest, TheMetaItemCarriesTempoGainPlaysAndRatingInOneText)
{
    const auto file = song();
    auto info = writer (file);
    ASSERT_TRUE (info->setBpm (128.0));
    ASSERT_TRUE (info->setGain (-3.5f));
    ASSERT_TRUE (info->setPlayCount (7));
    ASSERT_TRUE (info->setRating (204));

    const std::string expected ("\0\0\0\x2d" "data\0\0\0\1\0\0\0\0BPM128.00|Gain-3.5|POPM7|204\0", 45);
    EXPECT_TRUE (contains (test::bytesOf (file), expected)) << "type 1, the text and one zero byte";
    EXPECT_TRUE (contains (test::bytesOf (file), std::string ("mean\0\0\0\0com.apple.iTunes", 24)));

    const auto again = reread (file);
    EXPECT_DOUBLE_EQ (again.bpm, 128.0);
    EXPECT_FLOAT_EQ (again.gain, -3.5f);
    EXPECT_EQ (again.playCount, 7);
    EXPECT_EQ (again.rating, 204);

    ASSERT_TRUE (info->setBpm (127.5));
    EXPECT_EQ (itemOf (file, "tmpo").toInt(), 128) << "the tempo item follows, so the new tempo survives a read";
    EXPECT_DOUBLE_EQ (reread (file).bpm, 127.5);
}

TEST_F (M4aTaggerTest, TheMetaTempoCountsOnlyWhileItAgreesWithTheTempoItem)
{
    struct Case { int tempo; const char* key; double bpm; };

    for (const auto& c : { Case { 128, "----:com.apple.iTunes:BX_META", 127.96 }, Case { 120, "----:com.apple.iTunes:BX_META", 120.0 },
                           Case { 0, "----:com.apple.iTunes:BX_META", 127.96 }, Case { 128, "----:org.example.other:BX_META", 127.96 } })
    {
        const auto file = song();
        tagWithTagLib (file, [&] (TagLib::MP4::Tag& tag)
        {
            if (c.tempo != 0)
                tag.setItem ("tmpo", TagLib::MP4::Item (c.tempo));

            setMeta (tag, c.key, "BPM127.96|Gain-1.0|POPM3|51");
        });

        const auto info = reread (file);
        EXPECT_DOUBLE_EQ (info.bpm, c.bpm) << c.tempo << " " << c.key;
        EXPECT_EQ (info.playCount, 3);
        EXPECT_EQ (info.rating, 51);
    }
}

TEST (M4aMetaText, PartsAreReadWhereverTheyStandAndMissingOnesAreLeftOut)
{
    const auto full = M4aTagger::parseMetaText ("BPM128.00|Gain-3.5|POPM7|204");
    EXPECT_TRUE (full.hasBpm && full.hasGain && full.hasPopm);
    EXPECT_DOUBLE_EQ (full.bpm, 128.0);
    EXPECT_FLOAT_EQ (full.gain, -3.5f);
    EXPECT_EQ (full.playCount, 7);
    EXPECT_EQ (full.rating, 204);

    const auto partial = M4aTagger::parseMetaText ("Gain2.5|POPM12");
    EXPECT_FALSE (partial.hasBpm);
    EXPECT_FLOAT_EQ (partial.gain, 2.5f);
    EXPECT_EQ (partial.playCount, 12);
    EXPECT_EQ (partial.rating, 0);

    EXPECT_EQ (M4aTagger::metaText (127.955, -0.04f, 0, 0), "BPM127.96|Gain-0.0|POPM0|0");
}

TEST_F (M4aTaggerTest, TextItemsTrackNumberAndTheWholeWriteRoundTrip)
{
    const auto file = song();
    tagWithTagLib (file, [] (TagLib::MP4::Tag& tag) { tag.setItem ("trkn", TagLib::MP4::Item (2, 12)); });
    auto info = writer (file);
    EXPECT_EQ (info->trackNumber, 2);

    ASSERT_TRUE (info->setTrackNumber (4));
    EXPECT_EQ (itemOf (file, "trkn").toIntPair().first, 4);
    EXPECT_EQ (itemOf (file, "trkn").toIntPair().second, 12) << "the total stays";

    const auto unicode = juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x93 \xe6\x9d\xb1\xe4\xba\xac");
    ASSERT_TRUE (info->setTitle (unicode));
    ASSERT_TRUE (info->setYear (2012));
    ASSERT_TRUE (info->setGrouping ("Warm-up"));
    ASSERT_TRUE (info->setProducer ("Someone"));
    EXPECT_FALSE (info->setRemixer ("x")) << "not stored in this format";

    const auto again = reread (file);
    EXPECT_EQ (again.title, unicode);
    EXPECT_EQ (again.year, 2012);
    EXPECT_EQ (again.grouping, "Warm-up");
    EXPECT_EQ (again.producer, "Someone");

    PropertyMap values;
    namespace ids = TrackPropertyIds;
    values[ids::name] = lube::Value (juce::String ("All"));
    values[ids::artist] = lube::Value (juce::String ("Artist"));
    values[ids::bpm] = lube::Value (126.5);
    values[ids::gainDb] = lube::Value (-2.0);
    values[ids::counter] = lube::Value ((std::int32_t) 5);
    values[ids::rating] = lube::Value ((std::int32_t) 102);
    values[ids::track] = lube::Value ((std::int32_t) 9);
    ASSERT_TRUE (info->setValues (values));

    const auto whole = reread (file);
    EXPECT_EQ (whole.title, "All");
    EXPECT_EQ (whole.artist, "Artist");
    EXPECT_DOUBLE_EQ (whole.bpm, 126.5);
    EXPECT_EQ (itemOf (file, "tmpo").toInt(), 126);
    EXPECT_EQ (whole.playCount, 5);
    EXPECT_EQ (whole.rating, 102);
    EXPECT_EQ (whole.trackNumber, 9);
    EXPECT_EQ (itemOf (file, "trkn").toIntPair().second, 12);
    EXPECT_EQ (whole.grouping, "") << "an empty value clears the item";
}

TEST_F (M4aTaggerTest, AFileThatIsNoMpeg4IsNotWritten)
{
    const auto file = folder.write ("fake.m4a", test::makeMp3 (10));
    const auto before = test::bytesOf (file);
    auto info = writer (file);

    EXPECT_FALSE (info->setTitle ("x"));
    EXPECT_FALSE (info->setRating (10));
    EXPECT_FALSE (info->tagger->read (false));
    EXPECT_EQ (test::bytesOf (file), before);
}

TEST_F (M4aTaggerTest, ArtworkIsReadButNeverWritten)
{
    const auto file = song();
    const auto picture = test::makePicture (20, 10);
    tagWithTagLib (file, [&] (TagLib::MP4::Tag& tag)
    {
        TagLib::MP4::CoverArtList covers;
        covers.append (TagLib::MP4::CoverArt (TagLib::MP4::CoverArt::PNG,
                                              TagLib::ByteVector (static_cast<const char*> (picture.getData()), (unsigned int) picture.getSize())));
        tag.setItem ("covr", covers);
    });

    EXPECT_EQ (MediaFileInfo (file.getFullPathName(), true).artwork.getWidth(), 20);
    EXPECT_EQ (MediaFileInfo::readArtworkOfFile (file.getFullPathName(), {}).getHeight(), 10);

    auto info = writer (file);
    const auto before = test::bytesOf (file);
    EXPECT_FALSE (info->tagger->writeArtwork (folder.write ("c.png", picture), {}));
    EXPECT_EQ (test::bytesOf (file), before);
}

TEST_F (M4aTaggerTest, AVideoTrackGivesResolutionAspectCodecAndMediaType)
{
    struct Case { int width, height; const char* resolution; const char* aspect; };

    for (const auto& c : { Case { 1280, 720, "1280x720", "16:9" }, Case { 640, 352, "640x352", "20:11" }, Case { 2048, 858, "2048x858", "19:8" } })
    {
        const auto file = folder.write ("clip.mp4", test::makeMp4 (true, c.width, c.height));
        const auto info = reread (file);

        EXPECT_EQ (info.fileFormat, 6);
        EXPECT_EQ (info.videoResolution, c.resolution);
        EXPECT_EQ (info.aspectRatio, c.aspect);
        EXPECT_EQ (info.mediaType, 1);
        EXPECT_EQ (info.colorBitDepth, "8 bits");
        EXPECT_EQ (info.videoCodec, "H.264");
        EXPECT_NEAR (info.frameRate, 25.0, 0.01);
        EXPECT_EQ (info.sampleRate, 44100);
    }

    const auto silent = folder.write ("silent.m4v", test::makeMp4 (false, 1280, 720, 3));
    const auto info = reread (silent);
    EXPECT_EQ (info.sampleRate, 0);
    EXPECT_NEAR (info.duration, 3000.0, 1.0) << "from the video track";
    EXPECT_FALSE (info.tagger->read (false)) << "no audio track";
}

TEST (M4aVideoCodec, SampleEntriesAndObjectTypesHaveTheirNames)
{
    struct Case { const char* codecId; const char* name; };

    for (const auto& c : { Case { "avc1", "H.264" }, Case { "AVC1", "H.264" }, Case { "s263", "H.263" }, Case { "mp4v-20", "MPEG-4" },
                           Case { "mp4v-60", "MPEG-2" }, Case { "mp4v-65", "MPEG-2" },
                           Case { "mp4v-66", "previous" }, Case { "mp4v-5F", "previous" }, Case { "mp4v-6A", "MPEG-1" }, Case { "mp4v-6C", "JPEG" }, Case { "mp4v-F3", "H.261" },
                           Case { "mp4v-99", "previous" }, Case { "hvc1", "hvc1" }, Case { "", "Unknown - no media data name" } })
        EXPECT_EQ (M4aTagger::videoCodecName (c.codecId, "previous"), c.name) << c.codecId;
}
