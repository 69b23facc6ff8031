#include "MediaFixtures.h"

#include "tracks/ArtworkObject.h"
#include "tracks/FileTrack.h"
#include "tracks/ImportTracks.h"
#include "tracks/KeyType.h"
#include "tracks/MediaFileInfo.h"
#include "tracks/TempoTypes.h"
#include "tracks/TrackPropertyIds.h"

#include "lube/types/ObjectType.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "stuff/RatingType.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tracks;
namespace ids = tracks::TrackPropertyIds;

namespace
{
class FileTrackTest : public ::testing::Test
{
protected:
    /** An MP3 of about a second with a title, an artist and a tempo in its tags. */
    juce::File taggedSong (const juce::String& name = "Night Drive.mp3")
    {
        const auto file = folder.write (name, test::makeMp3 (40));
        MediaFileInfo writer (file.getFullPathName(), false);
        writer.setWriteThrough (true);
        EXPECT_TRUE (writer.setTitle ("Night Drive"));
        EXPECT_TRUE (writer.setArtist ("Kilo"));
        EXPECT_TRUE (writer.setBpm (124.0));
        return file;
    }

    core::Ref<FileTrack> make (const juce::File& file) { return core::Ref<FileTrack> (new FileTrack (nullptr, file)); }

    test::TempFolder folder;
};
} // namespace

TEST_F (FileTrackTest, TheIdHashesTheFullPathAndTheNameDropsTheExtension)
{
    const auto file = taggedSong();
    const auto a = make (file);
    const auto b = make (file);

    std::uint64_t expected = 0;
    for (auto p = file.getFullPathName().getCharPointer(); ! p.isEmpty();)
        expected = expected * 101u + (std::uint32_t) p.getAndAdvance();

    EXPECT_EQ (a->getId().getValue(), expected);
    EXPECT_EQ (a->getId(), b->getId()) << "one path, one id";
    EXPECT_NE (make (folder.file ("night drive.mp3"))->getId(), a->getId()) << "case matters";

    // Code points, not UTF-8 bytes, and the sum wraps round 2^64 without fault.
    EXPECT_EQ (FileTrack::hashPath (juce::String::fromUTF8 ("/\xc3\xa9")), 47u * 101u + 0xe9u);
    EXPECT_EQ (FileTrack::hashPath ("/a"), 47u * 101u + 'a');
    const juce::String longPath = juce::String::repeatedString ("z", 200);
    std::uint64_t wrapped = 0;
    for (int i = 0; i < 200; ++i)
        wrapped = wrapped * 101u + 'z';
    EXPECT_EQ (FileTrack::hashPath (longPath), wrapped);

    juce::String name;
    a->getDisplayText (name);
    EXPECT_EQ (name, "Night Drive");

    for (std::uint64_t id = 0; id <= 60; ++id)
        EXPECT_FALSE (a->isPropertyEditable (id)) << id;

    EXPECT_EQ (a->getFile(), file);
    EXPECT_FALSE (a->hasAnalysis());
    EXPECT_EQ (a->getAnalysisFile(), juce::File());
}

TEST_F (FileTrackTest, PropertiesComeFromTheFileWithTheirTypes)
{
    const auto track = make (taggedSong());

    EXPECT_EQ (track->getValue (ids::name).getString(), "Night Drive");
    EXPECT_TRUE (track->getValue (ids::name).isType<lube::LimitedInsensitiveStringType>());
    EXPECT_EQ (track->getValue (ids::artist).getString(), "Kilo");
    EXPECT_TRUE (track->getValue (ids::bpm).isType<TempoType>());
    EXPECT_DOUBLE_EQ (track->getValue (ids::bpm).getDouble(), 124.0);
    EXPECT_TRUE (track->getValue (ids::dateModified).isType<lube::DateAndTimeType>());
    EXPECT_TRUE (track->getValue (ids::comments).isType<lube::LimitedTextType>());
    EXPECT_TRUE (track->getValue (ids::rating).isType<stuff::RatingType>());
    EXPECT_EQ (track->getValue (ids::fileName).getString(), "Night Drive.mp3");
    EXPECT_EQ (&track->getValue (ids::status), &track->getIdValue());

    const auto& seconds = track->getValue (ids::duration);
    EXPECT_TRUE (seconds.isType<lube::RelativeTimeType>());
    EXPECT_GT (seconds.getDouble(), 0.5);
    EXPECT_LT (seconds.getDouble(), 2.0);
    EXPECT_DOUBLE_EQ (track->getValue (ids::originalDuration).getDouble(), seconds.getDouble());

    // Ids the file track does not answer.
    for (const auto id : { lube::Id (0), ids::isSample, ids::trackNo, ids::artworkUrl, lube::Id (52),
                           lube::Id ((std::uint64_t (1) << 32) | 2), lube::Id ((std::uint64_t (7) << 32) | 26) })
        EXPECT_TRUE (track->getValue (id).isUndefined()) << id.getValue();

    // Without owning rows the rows' values are undefined too, and so is the artwork until set.
    for (const auto id : { ids::artwork, ids::artworkStatus, ids::videoTrackMeta, ids::recordedSessionPath })
        EXPECT_TRUE (track->getValue (id).isUndefined()) << id.getValue();
}

TEST_F (FileTrackTest, AnUnreadableFileStillMakesATrackWithDefaults)
{
    const auto track = make (folder.write ("broken.mp3", juce::MemoryBlock ("not audio at all", 16)));
    EXPECT_DOUBLE_EQ (track->getValue (ids::duration).getDouble(), 0.0);
    EXPECT_DOUBLE_EQ (track->getValue (ids::bpm).getDouble(), 0.0);

    const auto gone = make (folder.file ("gone.wav"));
    EXPECT_DOUBLE_EQ (gone->getValue (ids::duration).getDouble(), 0.0);
}

TEST_F (FileTrackTest, StoresChangeMemoryOnlyAndFollowTheFieldRules)
{
    const auto file = taggedSong();
    const auto before = test::bytesOf (file);
    const auto track = make (file);

    struct TempoCase { double stored; double expected; };
    for (const auto c : { TempoCase { 127.5, 128.0 }, TempoCase { 126.5, 126.0 }, TempoCase { 99.4, 99.0 } })
    {
        EXPECT_TRUE (track->setValue (ids::bpm, lube::Value (std::in_place_type<TempoType>, c.stored)));
        EXPECT_DOUBLE_EQ (track->getValue (ids::bpm).getDouble(), c.expected) << c.stored;
    }

    EXPECT_TRUE (track->setValue (ids::rating, lube::Value (std::in_place_type<stuff::RatingType>, std::int32_t (255))));
    EXPECT_FALSE (track->setValue (ids::rating, lube::Value (std::in_place_type<stuff::RatingType>, std::int32_t (256))));
    EXPECT_EQ (track->getValue (ids::rating).getInt32(), 255) << "a refused store changes nothing";

    EXPECT_TRUE (track->setValue (ids::name, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>,
                                                          juce::String ("Day Drive"))));
    EXPECT_EQ (track->getValue (ids::name).getString(), "Day Drive");
    EXPECT_TRUE (track->setValue (ids::year, lube::Value (std::int32_t (1999))));
    EXPECT_EQ (track->getValue (ids::year).getInt32(), 1999);
    EXPECT_TRUE (track->setValue (ids::key, lube::Value ("Am")));
    EXPECT_EQ (track->getValue (ids::key).getString(), "Am");

    // A key value is kept in its stored form, not in the notation it is shown in.
    const lube::Value codeKey (std::in_place_type<KeyType>, juce::String ("4A"));
    ASSERT_NE (codeKey.toString(), "4A");
    EXPECT_TRUE (track->setValue (ids::key, codeKey));
    EXPECT_EQ (track->getValue (ids::key).getString(), "4A");

    for (const auto id : { ids::status, ids::counter, ids::gainDb, ids::fullpath, ids::albumArtist, ids::duration })
        EXPECT_FALSE (track->setValue (id, lube::Value (std::int32_t (3)))) << id.getValue();

    EXPECT_EQ (test::bytesOf (file), before) << "the file is never written";
    EXPECT_EQ (make (file)->getValue (ids::name).getString(), "Night Drive");
}

TEST_F (FileTrackTest, StoredArtworkAnswersAndIsAnnounced)
{
    const auto track = make (taggedSong());

    struct Listener : stuff::RowListener
    {
        void rowPropertyChanged (stuff::Row*, lube::Id id, const lube::Value&) override { changed.push_back (id.getValue()); }
        std::vector<std::uint64_t> changed;
    } listener;

    track->addRowListener (&listener);
    const lube::Value art (std::in_place_type<lube::ObjectRefType<ArtworkObject>>,
                           core::Ref<ArtworkObject> (new ArtworkObject (juce::Image (juce::Image::RGB, 4, 4, true))));
    track->setArtwork (art);
    track->removeRowListener (&listener);

    EXPECT_EQ (track->getValue (ids::artwork), art);
    EXPECT_EQ (listener.changed, std::vector<std::uint64_t> { 27 });
}

TEST_F (FileTrackTest, ThumbnailsFitAHundredPixelsKeepingTheirProportions)
{
    struct Case { int w, h, expectedW, expectedH; };

    for (const auto c : { Case { 400, 200, 100, 50 }, Case { 200, 400, 50, 100 }, Case { 300, 300, 100, 100 },
                          Case { 30, 20, 100, 66 } })
    {
        const auto song = taggedSong ("s" + juce::String (c.w) + "x" + juce::String (c.h) + ".mp3");
        const auto cover = folder.write ("cover.jpg", test::makePicture (c.w, c.h, false));
        MediaFileInfo writer (song.getFullPathName(), false);
        writer.setWriteThrough (true);
        ASSERT_TRUE (writer.tagger != nullptr && writer.tagger->writeArtwork (cover, {}));

        const auto thumb = makeArtworkThumbnail (song.getFullPathName());
        ASSERT_TRUE (thumb != nullptr);
        EXPECT_EQ (thumb->getWidth(), c.expectedW) << c.w << "x" << c.h;
        EXPECT_EQ (thumb->getHeight(), c.expectedH) << c.w << "x" << c.h;
    }

    const auto none = makeArtworkThumbnail (taggedSong ("bare.mp3").getFullPathName());
    ASSERT_TRUE (none != nullptr);
    EXPECT_TRUE (none->isEmpty());
    EXPECT_NE (none.get(), makeArtworkThumbnail (folder.file ("gone.mp3").getFullPathName()).get()) << "a new object each time";
}

TEST_F (FileTrackTest, ImportingMakesFileTracksOfTheRows)
{
    ImportTracks rows (nullptr);
    const auto file = taggedSong();

    EXPECT_EQ (rows.importFile (file), lube::Index (1));
    ASSERT_EQ (rows.getSize(), 1);
    const auto* track = dynamic_cast<const FileTrack*> (rows.getRow (0));
    ASSERT_NE (track, nullptr);
    EXPECT_EQ (track->getRows(), &rows);
    EXPECT_EQ (track->getFile(), file);
    EXPECT_GT (rows.getTotalDuration().inSeconds(), 0.5);

    // The properties a file cannot tell come from the rows' columns.
    for (const auto id : { ids::artworkStatus, ids::videoTrackMeta, ids::videoTrackId, ids::isRecording,
                           ids::recordedSessionPath, ids::cloudProperties, ids::artwork })
        EXPECT_EQ (&track->getValue (id), &track->getRowsValue (id)) << id.getValue();

    const auto& filter = rows.getFileFilter();
    EXPECT_EQ (&filter, &ImportTracks (nullptr).getFileFilter()) << "one filter for the program";
    EXPECT_TRUE (filter.getDescription().startsWith ("Tracks (")) << "the framework shows the patterns after the description";

    const juce::String patterns ("*.wav;*.aif;*.aiff;*.mp3;*.m4a;*.aac;*.flac;*.ogg;*.mp4;*.wma;*.jpg;*.jpeg;*.png;*.bmp;"
                                 "*.gif;*.avi;*.mpg;*.mpeg;*.m2v;*.m4v;*.mkv;*.vob;*.flv;*.divx;*.mov;*.webm;*.wmv;*.cdg;"
                                 "*.zindomedia");
    for (const auto& pattern : juce::StringArray::fromTokens (patterns, ";", {}))
        EXPECT_TRUE (filter.isFileSuitable (folder.file ("x" + pattern.substring (1)))) << pattern;

    for (const auto* other : { "x.txt", "x.m3u", "x.ac3", "x.wav.part" })
        EXPECT_FALSE (filter.isFileSuitable (folder.file (other))) << other;

    EXPECT_FALSE (filter.isDirectorySuitable (folder.get())) << "no directory pattern";
}
