#include "MediaFixtures.h"

#include "tracks/DateText.h"
#include "tracks/MediaFileInfo.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/VirtualTrack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using namespace tracks;

TEST (MediaFileInfo, TheExtensionChoosesFormatAndMediaTypeEvenForMissingFiles)
{
    struct Case { const char* path; int format; int mediaType; const char* title; };

    for (const auto& c : { Case { "/nowhere/Clip.m4v", 6, 0, "Clip" }, Case { "/nowhere/cover.bmp", 24, 1, "cover" },
                           Case { "/nowhere/a.b.wma", 9, 0, "a.b" }, Case { "/nowhere/movie.MKV", 15, 1, "movie" },
                           Case { "/nowhere/noext", 0, 2, "noext" }, Case { "/nowhere/Track.ac3", 0, 2, "Track" } })
    {
        const MediaFileInfo info (c.path, false);
        EXPECT_EQ (info.fileFormat, c.format) << c.path;
        EXPECT_EQ (info.mediaType, c.mediaType) << c.path;
        EXPECT_EQ (info.title, c.title) << c.path;
        EXPECT_EQ (info.tagger, nullptr) << "no file, no tagger";
    }
}

TEST (MediaFileInfo, WritableTagsFollowTheFileType)
{
    for (std::uint64_t id = 1; id <= 40; ++id)
    {
        EXPECT_FALSE (MediaFileInfo::canWriteFile ("/x/a.wav", id)) << id;
        EXPECT_EQ (MediaFileInfo::canWriteFile ("/x/a.mp3", id), (id >= 2 && id <= 17) || (id >= 29 && id <= 32)) << id;
    }

    EXPECT_FALSE (MediaFileInfo::canWriteFile ("/x/a.mp3", lube::Id ((1ull << 32) | 2))) << "ids with a high half never";
    EXPECT_TRUE (MediaFileInfo::canWriteFile ("/x/a.flac", 11));
    EXPECT_FALSE (MediaFileInfo::canWriteFile ("/x/a.flac", 8));
}

TEST (MediaFileInfo, AFileWithoutAReaderReadsNothingAndStoresNothing)
{
    test::TempFolder folder;
    const auto file = folder.write ("Track.ac3", test::makeMp3 (10));
    const auto before = test::bytesOf (file);
    MediaFileInfo info (file.getFullPathName(), false);
    info.setWriteThrough (true);

    ASSERT_NE (info.tagger, nullptr);
    EXPECT_FALSE (info.tagger->read (true));
    EXPECT_EQ (info.title, "Track");
    EXPECT_EQ (info.sampleRate, 0);
    EXPECT_FALSE (info.setTitle ("x"));
    EXPECT_FALSE (info.setRating (5));
    EXPECT_FALSE (info.setBpm (120.0));
    EXPECT_FALSE (info.setValues ({ { TrackPropertyIds::name, lube::Value (juce::String ("x")) } })) << "nothing was stored";
    EXPECT_EQ (test::bytesOf (file), before);
}

TEST (MediaFileInfo, ADamagedFileIsNeitherReadNorChanged)
{
    test::TempFolder folder;
    const auto file = folder.write ("noise.mp3", juce::MemoryBlock ("this is no audio at all", 23));
    MediaFileInfo info (file.getFullPathName(), false);
    info.setWriteThrough (true);

    EXPECT_EQ (info.sampleRate, 0);
    EXPECT_FALSE (info.tagger->read (false)) << "the decoder refuses it";
    EXPECT_FALSE (info.setTitle ("x"));
    EXPECT_FALSE (info.setRemixer ("x"));
    EXPECT_EQ (test::bytesOf (file).toString(), "this is no audio at all");
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1)
        << "no copy is left behind";
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}

TEST (MediaFileInfo, AVirtualTrackReadsItsAudioFileUnderItsOwnNameAndIsNeverWritten)
{
    test::TempFolder folder;
    const auto audio = folder.write ("audio.mp3", test::makeMp3 (20));
    const auto video = folder.write ("video.mp3", test::makeMp3 (20));
    VirtualTrack record (audio.getFullPathName(), 0.0, 10.0);
    record.setVideo (video.getFullPathName(), 4.0, 2.0);
    const auto recordFile = folder.file ("Night Mix.zindomedia");
    ASSERT_TRUE (record.write (recordFile));
    const auto before = test::bytesOf (audio);

    MediaFileInfo info (recordFile.getFullPathName(), false);
    EXPECT_EQ (info.path, recordFile.getFullPathName());
    EXPECT_EQ (info.mediaPath, audio.getFullPathName());
    EXPECT_EQ (info.title, "Night Mix");
    EXPECT_EQ (info.sampleRate, 44100);

    info.setWriteThrough (true);
    EXPECT_FALSE (info.isWriteThrough());
    EXPECT_TRUE (info.setTitle ("changed"));
    EXPECT_EQ (test::bytesOf (audio), before);

    const MediaFileInfo artworkOnly (recordFile.getFullPathName());
    EXPECT_EQ (artworkOnly.mediaPath, video.getFullPathName());
    EXPECT_DOUBLE_EQ (artworkOnly.sampleStart, 8.0) << "the video start times the tempo ratio";
}

TEST (MediaFileInfo, FileTimesAndSizeComeFromTheFileSystem)
{
    test::TempFolder folder;
    const auto file = folder.write ("a.mp3", test::makeMp3 (5));
    const MediaFileInfo info (file.getFullPathName(), false);

    EXPECT_EQ (info.size, 5 * 417);
    EXPECT_EQ (info.dateModified, file.getLastModificationTime());
    EXPECT_LE (std::abs (info.dateCreated.toMilliseconds() - juce::Time::currentTimeMillis()), 60 * 1000);
}

TEST (DateText, ReadsBothFormsAndRefusesWhatHasNoDate)
{
    struct Case { const char* text; int year, month, day, hours, minutes, seconds; };

    for (const auto& c : { Case { "1205011830", 2012, 5, 1, 18, 30, 0 }, Case { "1201011830", 2012, 1, 1, 18, 30, 0 },
                           Case { "9912312359", 2099, 12, 31, 23, 59, 0 }, Case { "2012-05-01 18:30:15", 2012, 5, 1, 18, 30, 15 },
                           Case { "2012-05-01T18:30", 2012, 5, 1, 18, 30, 0 }, Case { "1999-12-31 23", 1999, 12, 31, 23, 0, 0 },
                           Case { "1999-12-31", 1999, 12, 31, 0, 0, 0 } })
    {
        const auto time = parseDateText (c.text);
        EXPECT_EQ (time, juce::Time (c.year, c.month - 1, c.day, c.hours, c.minutes, c.seconds, 0, true)) << c.text;
    }

    // Ten digits are YYMMDDhhmm; a long date of ten characters is still a date.
    for (auto* none : { "", "1213011830", "1200011830", "0000-05-01 10:00", "abcd" })
        EXPECT_EQ (parseDateText (none).toMilliseconds(), 0) << none;
}

TEST (DateText, TheDateIsLocalTime)
{
    // One hour east of UTC, without summer time.
    const char* const previous = std::getenv ("TZ");
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv ("TZ", "ZIN-1", 1);
    ::tzset();

    const auto parsed = parseDateText ("2012-01-01 00:00:00").toMilliseconds();
    const auto utc = juce::Time (2012, 0, 1, 0, 0, 0, 0, false).toMilliseconds();

    if (previous != nullptr)
        ::setenv ("TZ", saved.c_str(), 1);
    else
        ::unsetenv ("TZ");

    ::tzset();
    EXPECT_EQ (utc - parsed, 3600 * 1000);
}
