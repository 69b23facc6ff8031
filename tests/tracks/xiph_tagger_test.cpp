#include "MediaFixtures.h"

#include "tracks/MediaFileInfo.h"

#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <gtest/gtest.h>

using namespace tracks;

namespace
{
TagLib::FLAC::Picture* pictureOf (const juce::MemoryBlock& data, const char* mimeType)
{
    auto* picture = new TagLib::FLAC::Picture();
    picture->setType (TagLib::FLAC::Picture::FrontCover);
    picture->setMimeType (mimeType);
    picture->setData (TagLib::ByteVector (static_cast<const char*> (data.getData()), (unsigned int) data.getSize()));
    return picture;
}

class XiphTaggerTest : public testing::Test
{
protected:
    juce::File tone (const juce::String& name, double seconds = 2.5)
    {
        const auto file = folder.file (name);
        EXPECT_TRUE (soxTone (file, seconds));
        return file;
    }

    static bool soxTone (const juce::File& file, double seconds) { return test::soxTone (file, seconds); }

    test::TempFolder folder;
};
} // namespace

TEST_F (XiphTaggerTest, PropertiesComeInWholeSecondsAndTheVorbisBitRateShowsWhetherItVaries)
{
    for (auto* name : { "a.flac", "a.ogg" })
    {
        const MediaFileInfo info (tone (name).getFullPathName(), false);
        EXPECT_EQ (info.duration, 2000.0) << name;
        EXPECT_EQ (info.sampleRate, 44100) << name;
        EXPECT_EQ (info.channelMode, "Stereo") << name;
        EXPECT_NE (info.bitrate, 0) << name;
    }

    const auto constant = tone ("constant.ogg");
    test::setVorbisBitrates (constant, 160000, 160000, 160000);
    const auto variable = tone ("variable.ogg");
    test::setVorbisBitrates (variable, 192000, 160000, 160000);

    const MediaFileInfo c (constant.getFullPathName(), false), v (variable.getFullPathName(), false);
    EXPECT_GT (c.bitrate, 0);
    EXPECT_LT (v.bitrate, 0);
    EXPECT_EQ (-v.bitrate, c.bitrate) << "the same figure, negated";
}

TEST_F (XiphTaggerTest, BasicFieldsRoundTripAndTheDiscNumberComesOnlyFromOggVorbis)
{
    for (auto* name : { "b.flac", "b.ogg" })
    {
        const auto file = tone (name);
        {
            MediaFileInfo info (file.getFullPathName(), false);
            info.setWriteThrough (true);
            EXPECT_TRUE (info.setTitle (juce::String::fromUTF8 ("T\xc3\xadtulo \xe6\x9d\xb1\xe4\xba\xac"))) << name;
            EXPECT_TRUE (info.tagger->read (false)) << name;
            EXPECT_TRUE (info.setArtist ("Artist"));
            EXPECT_TRUE (info.setAlbum ("Album"));
            EXPECT_TRUE (info.setComment ("Words"));
            EXPECT_TRUE (info.setYear (1999));
            EXPECT_TRUE (info.setTrackNumber (3));
            EXPECT_FALSE (info.setRating (200)) << "not stored in this format";
            EXPECT_FALSE (info.setBpm (120.0));
            EXPECT_FALSE (info.setKey ("8A"));
        }

        const MediaFileInfo again (file.getFullPathName(), false);
        EXPECT_EQ (again.title, juce::String::fromUTF8 ("T\xc3\xadtulo \xe6\x9d\xb1\xe4\xba\xac"));
        EXPECT_EQ (again.artist, "Artist");
        EXPECT_EQ (again.album, "Album");
        EXPECT_EQ (again.comment, "Words");
        EXPECT_EQ (again.year, 1999);
        EXPECT_EQ (again.trackNumber, 3);
        EXPECT_EQ (again.sampleRate, 44100) << "the audio is intact";
    }

    const auto flac = tone ("disc.flac");
    const auto ogg = tone ("disc.ogg");
    {
        TagLib::FLAC::File f (flac.getFullPathName().toRawUTF8());
        f.xiphComment (true)->addField ("DISCNUMBER", "2/3");
        ASSERT_TRUE (f.save());
        TagLib::Ogg::Vorbis::File o (ogg.getFullPathName().toRawUTF8());
        o.tag()->addField ("DISCNUMBER", "2/3");
        ASSERT_TRUE (o.save());
    }

    EXPECT_EQ (MediaFileInfo (flac.getFullPathName(), false).disc, 0);
    EXPECT_EQ (MediaFileInfo (ogg.getFullPathName(), false).disc, 2);
}

TEST_F (XiphTaggerTest, TheFirstPictureThatDecodesIsTheArtwork)
{
    const auto flac = tone ("pictures.flac");
    {
        TagLib::FLAC::File f (flac.getFullPathName().toRawUTF8());
        f.addPicture (pictureOf (juce::MemoryBlock ("\xff\xd8\xff garbage", 11), "image/jpeg"));
        f.addPicture (pictureOf (test::makePicture (30, 20, false), "image/jpeg"));
        ASSERT_TRUE (f.save());
    }

    EXPECT_EQ (MediaFileInfo (flac.getFullPathName(), true).artwork.getWidth(), 30);
    EXPECT_EQ (MediaFileInfo::readArtworkOfFile (flac.getFullPathName(), {}).getHeight(), 20);

    const auto ogg = tone ("picture.ogg");
    const auto gifLabelled = tone ("labelled.ogg");
    {
        TagLib::Ogg::Vorbis::File o (ogg.getFullPathName().toRawUTF8());
        o.tag()->addPicture (pictureOf (test::makePicture (12, 34), "image/png"));
        ASSERT_TRUE (o.save());
        TagLib::Ogg::Vorbis::File g (gifLabelled.getFullPathName().toRawUTF8());
        g.tag()->addPicture (pictureOf (test::makePicture (12, 34), "image/gif"));
        ASSERT_TRUE (g.save());
    }

    EXPECT_EQ (MediaFileInfo (ogg.getFullPathName(), true).artwork.getHeight(), 34);
    EXPECT_FALSE (MediaFileInfo::readArtworkOfFile (gifLabelled.getFullPathName(), {}).isValid()) << "only PNG and JPEG types";
    EXPECT_FALSE (MediaFileInfo::readArtworkOfFile (tone ("none.ogg").getFullPathName(), {}).isValid());
}

TEST_F (XiphTaggerTest, AFileThatIsNoFlacIsNeitherReadNorWritten)
{
    const auto file = folder.write ("fake.flac", juce::MemoryBlock ("fLaC but nothing more", 21));
    MediaFileInfo info (file.getFullPathName(), false);
    info.setWriteThrough (true);
    EXPECT_EQ (info.sampleRate, 0);
    EXPECT_FALSE (info.setTitle ("x"));
    EXPECT_EQ (test::bytesOf (file).getSize(), 21u);
}
