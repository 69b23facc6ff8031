#include "MediaFixtures.h"

#include "tracks/MediaFileInfo.h"
#include "tracks/Mp3Tagger.h"
#include "tracks/RatingFrame.h"
#include "tracks/TrackPropertyIds.h"

#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/popularimeterframe.h>
#include <taglib/textidentificationframe.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>
#include <functional>

using namespace tracks;
using tracks::test::Mp3Header;

namespace
{
constexpr int frameCount = 40;

juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

/** Edits the file's ID3v2 tag with TagLib directly, as another program would. */
void tagWithTagLib (const juce::File& file, const std::function<void (TagLib::ID3v2::Tag&)>& change)
{
    TagLib::MPEG::File mpeg (file.getFullPathName().toRawUTF8());
    change (*mpeg.ID3v2Tag (true));
    ASSERT_TRUE (mpeg.save());
}

void addText (TagLib::ID3v2::Tag& tag, const char* id, const char* text, TagLib::String::Type encoding = TagLib::String::UTF8)
{
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame (id, encoding);
    frame->setText (TagLib::String (text, encoding == TagLib::String::Latin1 ? TagLib::String::Latin1 : TagLib::String::UTF8));
    tag.addFrame (frame);
}

void addComment (TagLib::ID3v2::Tag& tag, const char* description, const char* text)
{
    auto* frame = new TagLib::ID3v2::CommentsFrame (TagLib::String::UTF8);
    frame->setDescription (description);
    frame->setText (text);
    tag.addFrame (frame);
}

/** What TagLib reads back: the text of the first frame, or of the comment with a description. */
juce::String frameText (const juce::File& file, const char* id)
{
    TagLib::MPEG::File mpeg (file.getFullPathName().toRawUTF8());
    const auto* tag = mpeg.ID3v2Tag();
    const auto& frames = tag != nullptr ? tag->frameListMap()[id] : TagLib::ID3v2::FrameList();
    return frames.isEmpty() ? juce::String ("<none>") : juce::String::fromUTF8 (frames.front()->toString().toCString (true));
}

juce::String commentText (const juce::File& file, const char* description)
{
    TagLib::MPEG::File mpeg (file.getFullPathName().toRawUTF8());

    for (auto* frame : mpeg.ID3v2Tag (true)->frameListMap()["COMM"])
        if (auto* comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*> (frame); comment->description() == description)
            return juce::String::fromUTF8 (comment->text().toCString (true));

    return "<none>";
}

class Mp3TaggerTest : public testing::Test
{
protected:
    juce::File song (const juce::String& name = "Song.mp3", Mp3Header header = Mp3Header::none, std::uint8_t mode = 0x00)
    {
        return folder.write (name, test::makeMp3 (frameCount, header, mode));
    }

    /** An object that writes into the file, as the collection's tagger keeps one. */
    std::unique_ptr<MediaFileInfo> writer (const juce::File& file)
    {
        auto info = std::make_unique<MediaFileInfo> (file.getFullPathName(), false);
        info->setWriteThrough (true);
        return info;
    }

    MediaFileInfo reread (const juce::File& file, bool artwork = false) { return MediaFileInfo (file.getFullPathName(), artwork); }

    test::TempFolder folder;
};
} // namespace

TEST_F (Mp3TaggerTest, AFileWithoutTagsIsNamedAfterItselfAndMeasuredByTheDecoder)
{
    const auto info = reread (song());

    EXPECT_EQ (info.title, "Song");
    EXPECT_EQ (info.fileName, "Song.mp3");
    EXPECT_EQ (info.fileFormat, 3);
    EXPECT_EQ (info.mediaType, 0);
    EXPECT_TRUE (std::isnan (info.gain));
    EXPECT_EQ (info.sampleStart, -1.0);
    EXPECT_EQ (info.sampleRate, 44100);
    EXPECT_NEAR (info.duration, frameCount * 1152 * 1000.0 / 44100.0, 1.0);
    EXPECT_EQ (info.channelMode, "Stereo");
    EXPECT_EQ (info.mpegVersion, "1.0");
    EXPECT_EQ (info.bitrate, 128) << "constant bit rate";
    EXPECT_EQ (info.size, frameCount * 417);
    EXPECT_NE (info.tagger, nullptr);
}

TEST_F (Mp3TaggerTest, AXingHeaderMeansVariableBitRateAndAnInfoHeaderDoesNot)
{
    EXPECT_LT (reread (song ("vbr.mp3", Mp3Header::xing)).bitrate, 0);
    EXPECT_EQ (reread (song ("cbr.mp3", Mp3Header::info)).bitrate, 128);
    EXPECT_EQ (reread (song ("joint.mp3", Mp3Header::none, 0x40)).channelMode, "Joint Stereo");
    EXPECT_EQ (reread (song ("mono.mp3", Mp3Header::xing, 0xc0)).channelMode, "Single Channel");
    EXPECT_LT (reread (song ("mono.mp3", Mp3Header::xing, 0xc0)).bitrate, 0) << "the mono side information is shorter";
}

TEST_F (Mp3TaggerTest, TheTwoDecimalTempoCountsOnlyWhileItAgreesWithTbpm)
{
    struct Case { const char* tbpm; const char* comment; double bpm; };

    for (const auto& c : { Case { "128", "127.96", 127.96 }, Case { "120", "127.96", 120.0 }, Case { nullptr, "127.96", 0.0 },
                           Case { "128", nullptr, 128.0 } })
    {
        const auto file = song();
        tagWithTagLib (file, [&] (TagLib::ID3v2::Tag& tag)
        {
            if (c.tbpm != nullptr)
                addText (tag, "TBPM", c.tbpm);

            if (c.comment != nullptr)
                addComment (tag, "Brelvox_BPM", c.comment);
        });

        EXPECT_DOUBLE_EQ (reread (file).bpm, c.bpm) << (c.tbpm ? c.tbpm : "no TBPM");
    }
}

TEST_F (Mp3TaggerTest, TempoAndGainAreWrittenWithTheirDecimals)
{
    const auto file = song();
    auto info = writer (file);

    ASSERT_TRUE (info->setBpm (127.5));
    EXPECT_EQ (commentText (file, "Brelvox_BPM"), "127.50");
    EXPECT_EQ (frameText (file, "TBPM"), "128");
    ASSERT_TRUE (info->setBpm (126.5));
    EXPECT_EQ (frameText (file, "TBPM"), "126") << "a half goes to the even neighbour";
    EXPECT_DOUBLE_EQ (reread (file).bpm, 126.5);

    ASSERT_TRUE (info->setGain (-3.25f));
    EXPECT_EQ (commentText (file, "Brelvox_Gain"), "-3.3");
    ASSERT_TRUE (info->setGain (-0.04f));
    EXPECT_EQ (commentText (file, "Brelvox_Gain"), "-0.0");
    EXPECT_FLOAT_EQ (reread (file).gain, 0.0f);

    ASSERT_TRUE (info->setComment ("plain words"));
    const auto again = reread (file);
    EXPECT_EQ (again.comment, "plain words") << "the program's own comments are not the comment";
    EXPECT_DOUBLE_EQ (again.bpm, 126.5);
}

TEST_F (Mp3TaggerTest, TheRatingReplacesAnotherProgramsPopularimeterAndKeepsThePlayCount)
{
    const auto file = song();
    tagWithTagLib (file, [] (TagLib::ID3v2::Tag& tag)
    {
        auto* popm = new TagLib::ID3v2::PopularimeterFrame();
        popm->setEmail ("someone@else");
        popm->setRating (64);
        popm->setCounter (9);
        tag.addFrame (popm);
    });

    auto info = writer (file);
    EXPECT_EQ (info->rating, 64) << "another program's rating is read";
    EXPECT_EQ (info->playCount, 0) << "but not its play count";

    ASSERT_TRUE (info->setPlayCount (300));
    ASSERT_TRUE (info->setRating (204));

    TagLib::MPEG::File mpeg (file.getFullPathName().toRawUTF8());
    const auto& frames = mpeg.ID3v2Tag()->frameListMap()["POPM"];
    ASSERT_EQ (frames.size(), 1u);
    auto* popm = dynamic_cast<TagLib::ID3v2::PopularimeterFrame*> (frames.front());
    ASSERT_NE (popm, nullptr);
    EXPECT_EQ (popm->email(), "Brelvox");
    EXPECT_EQ (popm->rating(), 204);
    EXPECT_EQ (popm->counter(), 300u);

    const auto bytes = test::bytesOf (file);
    const char expected[] = { 'B', 'r', 'e', 'l', 'v', 'o', 'x', 0, (char) 204, 0, 0, 1, 0x2c };
    EXPECT_GE (bytes.toString().length(), 0);
    EXPECT_NE (std::search (static_cast<const char*> (bytes.getData()), static_cast<const char*> (bytes.getData()) + bytes.getSize(),
                            expected, expected + sizeof (expected)),
               static_cast<const char*> (bytes.getData()) + bytes.getSize())
        << "the counter is four bytes big-endian";

    const auto again = reread (file);
    EXPECT_EQ (again.rating, 204);
    EXPECT_EQ (again.playCount, 300);

    ASSERT_TRUE (info->tagger->incrementPlayCount());
    EXPECT_EQ (reread (file).playCount, 301);
    ASSERT_TRUE (info->tagger->resetPlayCount());
    EXPECT_EQ (reread (file).playCount, 0);
}

TEST (RatingFrame, ABodyTooShortOrWithoutAnEndToTheEmailChangesNothing)
{
    struct Case { std::vector<unsigned char> body; bool parsed; int rating; std::uint32_t counter; };
    const Case cases[] = {
        { { 'a', 0, 200, 0, 0, 1, 0x2c }, true, 200, 300 },
        { { 'a', 'b', 'c', 0, 7 }, false, 0, 0 },                 // five bytes
        { { 'a', 'b', 'c', 'd', 'e', 'f', 'g' }, false, 0, 0 },   // no 0x00
        { { 'a', 'b', 'c', 'd', 0, 9 }, true, 9, 0 },             // no counter
        { { 'a', 'b', 'c', 0, 9, 1 }, true, 9, 1 },               // a one-byte counter
        { { 'a', 'b', 'c', 'd', 'e', 0 }, true, 0, 0 },           // the e-mail fills the body
        { { 0, 1, 0, 0, 0, 2, 3 }, true, 1, 2 },                 // only four counter bytes count
    };

    for (const auto& c : cases)
    {
        RatingFrame frame;
        EXPECT_EQ (frame.parseBody (TagLib::ByteVector (reinterpret_cast<const char*> (c.body.data()), (unsigned int) c.body.size())), c.parsed);
        EXPECT_EQ (frame.getRating(), c.rating);
        EXPECT_EQ (frame.getCounter(), c.counter);
    }
}

TEST_F (Mp3TaggerTest, TextFramesDiscAndUnicodeRoundTrip)
{
    const auto file = song();
    tagWithTagLib (file, [] (TagLib::ID3v2::Tag& tag) { addText (tag, "TPOS", "3/12"); });
    auto info = writer (file);
    EXPECT_EQ (info->disc, 3);

    const auto unicode = utf8 ("Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x93 \xe6\x9d\xb1\xe4\xba\xac");
    ASSERT_TRUE (info->setDisc (3));
    ASSERT_TRUE (info->setTitle (unicode));
    ASSERT_TRUE (info->setArtist ("Artist"));
    ASSERT_TRUE (info->setGenre ("House"));
    ASSERT_TRUE (info->setRemixer (unicode));
    ASSERT_TRUE (info->setKey ("8A"));
    ASSERT_TRUE (info->setAlbumArtist ("Various"));
    ASSERT_TRUE (info->setYear (2012));
    ASSERT_TRUE (info->setTrackNumber (7));
    EXPECT_EQ (frameText (file, "TPOS"), "3");

    const auto again = reread (file);
    EXPECT_EQ (again.title, unicode);
    EXPECT_EQ (again.remixer, unicode);
    EXPECT_EQ (again.artist, "Artist");
    EXPECT_EQ (again.genre, "House");
    EXPECT_EQ (again.key, "8A");
    EXPECT_EQ (again.albumArtist, "Various");
    EXPECT_EQ (again.year, 2012);
    EXPECT_EQ (again.trackNumber, 7);
    EXPECT_EQ (again.sampleRate, 44100) << "the audio is untouched";

    ASSERT_TRUE (info->setRemixer ({}));
    EXPECT_EQ (frameText (file, "TPE4"), "<none>") << "an empty text removes the frame";
    ASSERT_TRUE (info->setTitle ({}));
    EXPECT_EQ (reread (file).title, "Song");
}

TEST_F (Mp3TaggerTest, AnEightBitTitleInAnotherCharacterSetIsRepaired)
{
    const auto file = song();
    // "Привет мир, как дела" in Windows-1251, stored in a frame that says Latin-1.
    tagWithTagLib (file, [] (TagLib::ID3v2::Tag& tag)
    {
        addText (tag, "TIT2", "\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0, \xea\xe0\xea \xe4\xe5\xeb\xe0", TagLib::String::Latin1);
        addText (tag, "TPE1", "Caf\xe9 del Mar", TagLib::String::Latin1);
    });

    const auto info = reread (file);
    EXPECT_EQ (info.title, utf8 ("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xd0\xbc\xd0\xb8\xd1\x80, "
                                 "\xd0\xba\xd0\xb0\xd0\xba \xd0\xb4\xd0\xb5\xd0\xbb\xd0\xb0"));
    EXPECT_EQ (info.artist, utf8 ("Caf\xc3\xa9 del Mar"));
}

TEST_F (Mp3TaggerTest, ArtworkIsWrittenOnlyFromPicturesNamedForTheirType)
{
    const auto file = song();
    const auto jpg = folder.write ("cover.JPG", test::makePicture (32, 24, false));
    const auto jpeg = folder.write ("cover.jpeg", test::makePicture (32, 24, false));
    const auto fake = folder.write ("fake.png", juce::MemoryBlock ("not a picture", 13));
    auto info = writer (file);

    const auto before = test::bytesOf (file);
    EXPECT_FALSE (info->tagger->writeArtwork (jpeg, {}));
    EXPECT_FALSE (info->tagger->writeArtwork (fake, {}));
    EXPECT_EQ (test::bytesOf (file), before);

    ASSERT_TRUE (info->tagger->writeArtwork (jpg, {}));
    const auto image = MediaFileInfo::readArtworkOfFile (file.getFullPathName(), {});
    EXPECT_EQ (image.getWidth(), 32);
    EXPECT_EQ (reread (file, true).artwork.getHeight(), 24);

    ASSERT_TRUE (info->tagger->writeArtwork (folder.write ("second.png", test::makePicture (8, 8)), {}));
    TagLib::MPEG::File mpeg (file.getFullPathName().toRawUTF8());
    EXPECT_EQ (mpeg.ID3v2Tag()->frameListMap()["APIC"].size(), 1u) << "the new picture replaces the old";

    EXPECT_TRUE (info->tagger->removeArtwork ({}));
    EXPECT_FALSE (info->tagger->removeArtwork ({})) << "nothing left to remove";
    EXPECT_FALSE (MediaFileInfo::readArtworkOfFile (file.getFullPathName(), {}).isValid());
}

TEST_F (Mp3TaggerTest, WritesThatFailOrAreNotAskedLeaveTheFileAlone)
{
    const auto file = song();
    const auto before = test::bytesOf (file);

    MediaFileInfo reader (file.getFullPathName(), false);
    EXPECT_TRUE (reader.setTitle ("edited")) << "write-through off: only the field changes";
    EXPECT_EQ (reader.title, "edited");
    EXPECT_EQ (test::bytesOf (file), before);

    auto info = writer (file);
    EXPECT_FALSE (info->setComment ("x")) << "no ID3v2 tag to hold a comment";
    EXPECT_FALSE (info->setRating (256));
    EXPECT_FALSE (info->setRating (-1));
    EXPECT_EQ (info->rating, 0);

    file.setReadOnly (true);
    EXPECT_FALSE (info->setTitle ("locked"));
    EXPECT_FALSE (info->setRating (255));
    EXPECT_EQ (info->rating, 255) << "the field keeps the new value";
    EXPECT_EQ (test::bytesOf (file), before);
    file.setReadOnly (false);

    MediaFileInfo missing (folder.file ("gone.mp3").getFullPathName(), false);
    EXPECT_TRUE (missing.setTitle ("x"));
    missing.setWriteThrough (true);
    EXPECT_FALSE (missing.setTitle ("x")) << "nothing was stored in a file";
    EXPECT_FALSE (MediaFileInfo::readArtworkOfFile (folder.file ("gone.mp3").getFullPathName(), {}).isValid());
}

TEST_F (Mp3TaggerTest, WriteAllRoundsTheTempoAndStoresEveryField)
{
    const auto file = song();
    auto info = writer (file);

    PropertyMap values;
    namespace ids = TrackPropertyIds;
    values[ids::name] = lube::Value (juce::String ("Title"));
    values[ids::artist] = lube::Value (juce::String ("Artist"));
    values[ids::bpm] = lube::Value (127.5);
    values[ids::rating] = lube::Value ((std::int32_t) 153);
    values[ids::counter] = lube::Value ((std::int32_t) 12);
    values[ids::disc] = lube::Value ((std::int32_t) 2);
    values[ids::gainDb] = lube::Value (-1.5);
    values[ids::grouping] = lube::Value (juce::String ("Group"));

    ASSERT_TRUE (info->setValues (values));
    EXPECT_EQ (frameText (file, "TBPM"), "128");
    EXPECT_EQ (commentText (file, "Brelvox_BPM"), "128.00");

    const auto again = reread (file);
    EXPECT_EQ (again.title, "Title");
    EXPECT_EQ (again.artist, "Artist");
    EXPECT_EQ (again.rating, 153);
    EXPECT_EQ (again.playCount, 12);
    EXPECT_EQ (again.disc, 2);
    EXPECT_FLOAT_EQ (again.gain, -1.5f);
    EXPECT_EQ (again.grouping, "Group");
    EXPECT_EQ (again.album, "");

    values[ids::bpm] = lube::Value (126.5);
    ASSERT_TRUE (info->setValues (values));
    EXPECT_EQ (frameText (file, "TBPM"), "126");

    file.setReadOnly (true);
    EXPECT_FALSE (info->setValues (values)) << "a field the format stores was not stored";
    file.setReadOnly (false);
}

TEST (Mp3VbrHeader, OnlyTheBytesOfTheFirstFrameDecide)
{
    const auto xing = test::makeMp3 (1, Mp3Header::xing);
    const auto info = test::makeMp3 (1, Mp3Header::info);
    const auto plain = test::makeMp3 (1);

    EXPECT_EQ (Mp3Tagger::vbrHeaderOfFrame (xing.getData(), xing.getSize()), Mp3Tagger::VbrHeader::xing);
    EXPECT_EQ (Mp3Tagger::vbrHeaderOfFrame (info.getData(), info.getSize()), Mp3Tagger::VbrHeader::info);
    EXPECT_EQ (Mp3Tagger::vbrHeaderOfFrame (plain.getData(), plain.getSize()), Mp3Tagger::VbrHeader::none);
    EXPECT_EQ (Mp3Tagger::vbrHeaderOfFrame (xing.getData(), 39), Mp3Tagger::VbrHeader::none) << "cut before the tag";
    EXPECT_EQ (Mp3Tagger::vbrHeaderOfFrame (xing.getData(), 40), Mp3Tagger::VbrHeader::xing) << "cut right after it";
    EXPECT_EQ (Mp3Tagger::vbrHeaderOfFrame (nullptr, 0), Mp3Tagger::VbrHeader::none);
}

TEST_F (Mp3TaggerTest, ARewrittenFileKeepsItsPermissionsItsLinksAndLeavesNothingBehind)
{
    const auto file = song();
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0604), 0);
    const auto link = folder.file ("link.mp3");
    ASSERT_TRUE (file.createSymbolicLink (link, true));

    auto info = writer (link);
    ASSERT_TRUE (info->setTitle ("Through the link"));

    struct stat status {};
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ (status.st_mode & 07777, 0604u);
    EXPECT_TRUE (link.isSymbolicLink()) << "the link stays a link";
    EXPECT_EQ (reread (file).title, "Through the link");
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFiles, "*"), 2) << "no temporary copy is left";
}
