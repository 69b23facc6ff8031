#include "MediaFixtures.h"

#include "tracks/MediaFileInfo.h"
#include "tracks/WindowsMediaTagger.h"

#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/asftag.h>

#include <gtest/gtest.h>

#include <functional>

using namespace tracks;

namespace
{
void tagWithTagLib (const juce::File& file, const std::function<void (TagLib::ASF::Tag&)>& change)
{
    TagLib::ASF::File asf (file.getFullPathName().toRawUTF8());
    ASSERT_TRUE (asf.isValid());
    change (*asf.tag());
    ASSERT_TRUE (asf.save());
}

juce::String attributeOf (const juce::File& file, const char* name)
{
    TagLib::ASF::File asf (file.getFullPathName().toRawUTF8());
    const auto values = asf.tag()->attribute (name);
    return values.isEmpty() ? juce::String ("<none>") : juce::String::fromUTF8 (values.front().toString().toCString (true));
}

class WindowsMediaTaggerTest : public testing::Test
{
protected:
    juce::File song (const juce::String& name = "Song.wma") { return folder.write (name, test::makeWma()); }

    std::unique_ptr<MediaFileInfo> writer (const juce::File& file)
    {
        auto info = std::make_unique<MediaFileInfo> (file.getFullPathName(), false);
        info->setWriteThrough (true);
        return info;
    }

    test::TempFolder folder;
};
} // namespace

TEST (WindowsMediaTexts, RatingStarsAndDiscTexts)
{
    struct Rating { int rating; const char* current; const char* written; };

    for (const auto& c : { Rating { 255, "", "5" }, Rating { 25, "", "" }, Rating { 127, "", "2" }, Rating { 128, "", "3" },
                           Rating { 204, "***", "****" }, Rating { 204, "2", "4" }, Rating { 0, "***", "" } })
        EXPECT_EQ (WindowsMediaTagger::ratingText (c.rating, c.current), c.written) << c.rating << " on " << c.current;

    struct Read { const char* text; int rating; };

    for (const auto& c : { Read { "3", 153 }, Read { "25", 255 }, Read { "****", 204 }, Read { "0", -1 }, Read { "", -1 }, Read { "x", -1 } })
        EXPECT_EQ (WindowsMediaTagger::ratingOfText (c.text), c.rating) << c.text;

    EXPECT_EQ (WindowsMediaTagger::discText (1, ""), "1//1");
    EXPECT_EQ (WindowsMediaTagger::discText (2, "1//3"), "2//3");
    EXPECT_EQ (WindowsMediaTagger::discText (2, "1/3"), "2//2") << "the separator is two slashes";
}

TEST_F (WindowsMediaTaggerTest, PropertiesComeFromTheAsfHeader)
{
    const MediaFileInfo info (song().getFullPathName(), false);

    EXPECT_EQ (info.fileFormat, 9);
    EXPECT_EQ (info.mediaType, 0);
    EXPECT_EQ (info.sampleRate, 44100);
    EXPECT_EQ (info.bitrate, 128);
    EXPECT_EQ (info.duration, 3000.0);
    EXPECT_EQ (info.channelMode, "Stereo");
}

TEST_F (WindowsMediaTaggerTest, AttributesAndBasicFieldsRoundTrip)
{
    const auto file = song();
    auto info = writer (file);

    ASSERT_TRUE (info->setDisc (1));
    EXPECT_EQ (attributeOf (file, "WM/PartOfSet"), "1//1");
    ASSERT_TRUE (info->setBpm (127.5));
    EXPECT_EQ (attributeOf (file, "WM/BeatsPerMinute"), "128");
    ASSERT_TRUE (info->setRating (204));
    EXPECT_EQ (attributeOf (file, "WM/SharedUserRating"), "4");
    ASSERT_TRUE (info->setTitle ("Title"));
    ASSERT_TRUE (info->setArtist ("Artist"));
    ASSERT_TRUE (info->setYear (2001));
    ASSERT_TRUE (info->setKey ("Am"));
    ASSERT_TRUE (info->setLabel ("Label"));
    ASSERT_TRUE (info->setMixName ("Extended"));
    ASSERT_TRUE (info->setAlbumArtist ("Various"));
    EXPECT_FALSE (info->setRemixer ("x")) << "not stored in this format";
    EXPECT_FALSE (info->setGain (-1.0f));

    const MediaFileInfo again (file.getFullPathName(), false);
    EXPECT_EQ (again.disc, 1);
    EXPECT_DOUBLE_EQ (again.bpm, 128.0);
    EXPECT_EQ (again.rating, 204);
    EXPECT_EQ (again.title, "Title");
    EXPECT_EQ (again.artist, "Artist");
    EXPECT_EQ (again.year, 2001);
    EXPECT_EQ (again.key, "Am");
    EXPECT_EQ (again.label, "Label");
    EXPECT_EQ (again.mixName, "Extended");
    EXPECT_EQ (again.albumArtist, "Various");
    EXPECT_EQ (again.sampleRate, 44100);

    tagWithTagLib (file, [] (TagLib::ASF::Tag& tag)
    {
        tag.setAttribute ("WM/PartOfSet", TagLib::ASF::Attribute (TagLib::String ("1//3")));
        tag.setAttribute ("WM/SharedUserRating", TagLib::ASF::Attribute (TagLib::String ("***")));
    });
    ASSERT_TRUE (info->setDisc (2));
    EXPECT_EQ (attributeOf (file, "WM/PartOfSet"), "2//3");
    EXPECT_EQ (MediaFileInfo (file.getFullPathName(), false).rating, 153) << "three stars";
    ASSERT_TRUE (info->setRating (204));
    EXPECT_EQ (attributeOf (file, "WM/SharedUserRating"), "****");
}

TEST_F (WindowsMediaTaggerTest, TheAsfTagReplacesWhatMediaInfoFoundEvenWhenEmpty)
{
    const auto file = song();
    MediaFileInfo info (file.getFullPathName(), false);
    info.artist = "reported elsewhere";
    ASSERT_TRUE (info.tagger->read (false));
    EXPECT_EQ (info.artist, "");
}

TEST_F (WindowsMediaTaggerTest, ThePictureAttributeIsTheArtwork)
{
    const auto file = song ("Clip.wmv");
    const auto png = test::makePicture (11, 22);
    tagWithTagLib (file, [&] (TagLib::ASF::Tag& tag)
    {
        TagLib::ASF::Picture picture;
        picture.setMimeType ("image/png");
        picture.setType (TagLib::ASF::Picture::FrontCover);
        picture.setPicture (TagLib::ByteVector (static_cast<const char*> (png.getData()), (unsigned int) png.getSize()));
        tag.setAttribute ("WM/Picture", TagLib::ASF::Attribute (picture));
    });

    EXPECT_EQ (MediaFileInfo (file.getFullPathName(), true).artwork.getHeight(), 22);
    EXPECT_EQ (MediaFileInfo::readArtworkOfFile (file.getFullPathName(), {}).getWidth(), 11);
    EXPECT_EQ (MediaFileInfo (file.getFullPathName(), false).mediaType, 1);
}

TEST_F (WindowsMediaTaggerTest, AFileThatIsNoAsfIsNotWritten)
{
    const auto file = folder.write ("fake.wma", test::makeMp3 (10));
    const auto before = test::bytesOf (file);
    auto info = writer (file);

    EXPECT_FALSE (info->setRating (255));
    EXPECT_FALSE (info->setTitle ("x"));
    EXPECT_EQ (test::bytesOf (file), before);
}
