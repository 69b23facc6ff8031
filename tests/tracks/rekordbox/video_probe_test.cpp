#include "tracks/VideoPropertyProbe.h"
#include "tracks/FileUrls.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/xmltracks/rekordbox/RkbLibraryReader.h"
#include "tracks/xmltracks/rekordbox/RkbTracks.h"
#include "tracks/xmltracks/XmlLibraryNodes.h"

#include "support/OpenWatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace tracks;

namespace
{
/** Makes a one-second video with ffmpeg in the folder; false when ffmpeg failed. */
bool makeVideo (const juce::File& file, const std::string& size, const std::string& codec)
{
    const auto command = "ffmpeg -v error -y -f lavfi -i testsrc=duration=1:size=" + size + ":rate=25 -c:v " + codec
                         + " -b:v 400k '" + file.getFullPathName().toStdString() + "'";
    return std::system (command.c_str()) == 0 && file.existsAsFile();
}
} // namespace

TEST (VideoProbe, MpegFourCodecNamesFollowTheSampleEntryAndTheObjectType)
{
    struct Case
    {
        const char* entry;
        int objectType;
        const char* protectedFormat;
        const char* name;
    };

    const Case cases[] = {
        { "", 0, "", "Unknown - no media data name" }, { "encv", 32, "", "Unknown - no media data name" },
        { "avc1", 0, "", "H.264" },   { "encv", 0, "264b", "H.264" },  { "s263", 0, "", "H.263" },
        { "mp4v", 32, "", "MPEG-4" }, { "mp4v", 96, "", "MPEG-2" },    { "mp4v", 101, "", "MPEG-2" },
        { "mp4v", 102, "", "" },      { "mp4v", 106, "", "MPEG-1" },   { "mp4v", 108, "", "JPEG" },
        { "mp4v", 240, "", "YUV12" }, { "encv", 242, "mp4v", "H.263" }, { "mp4v", 243, "", "H.261" },
        { "hvc1", 0, "", "hvc1" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (mpeg4VideoCodecName (c.entry, c.objectType, c.protectedFormat), c.name) << c.entry << " " << c.objectType;
}

TEST (VideoProbe, GeneratedFilesGiveTheirResolutionRatioAndCodec)
{
    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());

    struct Case
    {
        const char* name;
        const char* size;
        const char* codec;
        const char* resolution;
        const char* ratio;
        const char* codecName; // empty: any non-empty name
    };

    const Case cases[] = {
        { "full.mp4", "1920x1080", "libx264", "1920x1080", "16:9", "H.264" },
        { "sxga.mp4", "1280x1024", "libx264", "1280x1024", "5:4", "H.264" },
        { "pal.mp4", "720x576", "mpeg4", "720x576", "5:4", "MPEG-4" },
        { "other.mkv", "640x360", "libx264", "640x360", "16:9", "" },
    };

    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (makeVideo (file, c.size, c.codec)) << c.name;

        const auto properties = probeVideoProperties (file);
        EXPECT_TRUE (properties.found) << c.name;
        EXPECT_EQ (properties.resolution, c.resolution) << c.name;
        EXPECT_EQ (properties.aspectRatio, c.ratio) << c.name;
        if (*c.codecName != 0)
            EXPECT_EQ (properties.codec, c.codecName) << c.name;
        else
            EXPECT_TRUE (properties.codec.isNotEmpty()) << c.name;
        EXPECT_NEAR (properties.frameRate, 25.0, 0.01) << c.name;
    }

    // Nothing to read: every value stays empty.
    const auto noise = folder.getChildFile ("noise.mp4");
    juce::MemoryBlock bytes (4096);
    juce::Random (7).fillBitsRandomly (bytes.getData(), bytes.getSize());
    noise.replaceWithData (bytes.getData(), bytes.getSize());

    const auto playlist = folder.getChildFile ("stream.mp4");
    const auto segment = folder.getChildFile ("segment.mp4");
    ASSERT_TRUE (makeVideo (segment, "320x240", "libx264"));
    playlist.replaceWithText ("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" + segment.getFullPathName()
                              + "\n#EXT-X-ENDLIST\n");

    {
        zindo::test::OpenWatch watch (segment);
        ASSERT_TRUE (watch.isWatching());
        EXPECT_FALSE (probeVideoProperties (playlist).found);
        EXPECT_FALSE (watch.wasOpened()) << "the playlist's segment was opened";
    }

    for (const auto& file : { noise, playlist, folder.getChildFile ("absent.mp4") })
    {
        const auto properties = probeVideoProperties (file);
        EXPECT_FALSE (properties.found) << file.getFileName();
        EXPECT_TRUE (properties.resolution.isEmpty() && properties.codec.isEmpty() && properties.aspectRatio.isEmpty())
            << file.getFileName();
        EXPECT_EQ (properties.frameRate, 0.0);
    }

    folder.deleteRecursively();
}

TEST (VideoProbe, ARekordboxRowTakesTheVideoValuesOfItsFileAndNoOtherChange)
{
    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto video = folder.getChildFile ("clip #1.mp4");
    ASSERT_TRUE (makeVideo (video, "1280x720", "libx264"));

    juce::String url;
    ASSERT_TRUE (fileUrlFromPath (video.getFullPathName(), url));
    const std::string text = "<?xml version=\"1.0\"?><DJ_PLAYLISTS Version=\"1.0.0\"><COLLECTION Entries=\"2\">"
                             "<TRACK TrackID=\"5\" Name=\"Clip\" Kind=\"MP4 File\" Location=\"" + url.toStdString() + "\"/>"
                             "<TRACK TrackID=\"6\" Name=\"Gone\" Location=\"file://localhost/C:/Videos/gone.mp4\"/>"
                             "</COLLECTION></DJ_PLAYLISTS>";
    RkbLibrary library;
    RkbLibraryReader reader (library);
    ASSERT_TRUE (reader.openBytes (text.data(), text.size(), "video.xml") && reader.read());

    using namespace TrackPropertyIds;
    core::Ref<RkbCollectionTrack> clip (new RkbCollectionTrack (nullptr, library.getTracks()[0]));
    EXPECT_EQ (clip->getValue (fullpath).toString(), video.getFullPathName());
    EXPECT_EQ (clip->getValue (fileType).toDouble(), 6.0) << "the Location's format replaces the Kind read before";
    EXPECT_TRUE (updateVideoPropertiesFromFile (*clip));
    EXPECT_EQ (clip->getValue (videoResolution).toString(), "1280x720");
    EXPECT_EQ (clip->getValue (aspectRatio).toString(), "16:9");
    EXPECT_EQ (clip->getValue (videoCodec).toString(), "H.264");
    EXPECT_NEAR (clip->getValue (frameRate).toDouble(), 25.0, 0.01);
    EXPECT_FALSE (clip->setValue (name, lube::Value (juce::String ("renamed"))));
    EXPECT_EQ (clip->getValue (name).toString(), "Clip");

    // A Windows location names no file here: nothing is read, nothing changes.
    core::Ref<RkbCollectionTrack> gone (new RkbCollectionTrack (nullptr, library.getTracks()[1]));
    EXPECT_FALSE (updateVideoPropertiesFromFile (*gone));
    EXPECT_FALSE (gone->getValue (videoResolution).isDefined());

    folder.deleteRecursively();
}

TEST (VideoProbe, TraktorAndVirtualDjRowsOfVideoFilesReadTheirVideoValuesWhenMade)
{
    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto video = folder.getChildFile ("clip.mp4");
    ASSERT_TRUE (makeVideo (video, "1280x720", "libx264"));
    const auto traktorDir = folder.getFullPathName().replace ("/", "/:") + "/:";

    struct Case
    {
        const char* family;
        std::string text;
        bool traktor;
    };
    const Case cases[] = {
        { "Traktor",
          "<NML VERSION=\"19\"><COLLECTION ENTRIES=\"2\"><ENTRY TITLE=\"Clip\"><LOCATION DIR=\"" + traktorDir.toStdString()
              + "\" FILE=\"clip.mp4\" VOLUME=\"disk\"></LOCATION></ENTRY><ENTRY TITLE=\"Gone\"><LOCATION DIR=\"/:Videos/:\" "
                "FILE=\"gone.mkv\" VOLUME=\"C:\"></LOCATION></ENTRY></COLLECTION></NML>",
          true },
        { "VirtualDJ",
          "<VirtualDJ_Database Version=\"7\"><Song FilePath=\"" + video.getFullPathName().toStdString()
              + "\"><Display Title=\"Clip\"/></Song><Song FilePath=\"C:\\Videos\\gone.mkv\"/></VirtualDJ_Database>",
          false },
    };

    using namespace TrackPropertyIds;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.family);
        XmlLibrary library;
        std::unique_ptr<XmlLibraryReader> reader;
        if (c.traktor)
            reader = std::make_unique<TraktorLibraryReader> (library);
        else
            reader = std::make_unique<VdjLibraryReader> (library);
        ASSERT_TRUE (reader->openBytes (c.text.data(), c.text.size(), "video.xml") && reader->read());
        ASSERT_EQ (library.getTracks().size(), 2u);

        // The row of a video file that reads gives its values, and is a video.
        core::Ref<XmlCollectionTrack> clip (new XmlCollectionTrack (nullptr, library.getTracks()[0]));
        EXPECT_EQ (clip->getValue (videoResolution).toString(), "1280x720");
        EXPECT_EQ (clip->getValue (aspectRatio).toString(), "16:9");
        EXPECT_EQ (clip->getValue (videoCodec).toString(), "H.264");
        EXPECT_NEAR (clip->getValue (frameRate).toDouble(), 25.0, 0.01);
        EXPECT_EQ (clip->getValue (mediaType).toDouble(), 1.0);
        EXPECT_EQ (clip->getValue (name).toString(), "Clip");

        // One whose file is not here is no video any more, and its playlist entries say so too.
        core::Ref<XmlCollectionTrack> gone (new XmlCollectionTrack (nullptr, library.getTracks()[1]));
        EXPECT_FALSE (gone->getValue (videoResolution).isDefined());
        EXPECT_EQ (gone->getValue (mediaType).toDouble(), 0.0);
        EXPECT_FALSE (library.getTracks()[1]->video);
        core::Ref<XmlPlaylistTrack> entry (new XmlPlaylistTrack (nullptr, library.getTracks()[1], 100, 1));
        EXPECT_EQ (entry->getValue (mediaType).toDouble(), 0.0);
    }

    folder.deleteRecursively();
}
