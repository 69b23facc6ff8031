#include "tracks/VideoTrackLink.h"

#include "lube/Value.h"

#include <gtest/gtest.h>

using namespace tracks;

namespace
{

const juce::String clip = writeVideoTrackMeta ("Night Drive", "Kilo", "/videos/night drive.mp4", 1, 0.1, 2.0 / 3.0);

TEST (VideoTrackLinkTest, WritesOneVideoTrackElementWithItsAttributesInOrder)
{
    EXPECT_TRUE (clip.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    // One element, the six attributes in order, doubles to 9 significant digits; the long
    // attribute list wraps onto a second line.
    const auto element = clip.fromFirstOccurrenceOf ("?>", false, false).trim();
    EXPECT_EQ (element.replace ("\r\n", "\n"),
               "<videoTrack artist=\"Kilo\" title=\"Night Drive\" path=\"/videos/night drive.mp4\"\n"
               "            syncMode=\"1\" beatDiffStartOffset=\"0.1\" bpmRatio=\"0.666666667\"/>");

    // Special characters survive the round trip.
    const juce::String cafe (juce::CharPointer_UTF8 ("Caf\xc3\xa9"));
    const auto odd = writeVideoTrackMeta ("\"Q\" & <A>", cafe, "/v/a&b.mp4", 3, -1.5e-7, 1e300);
    const auto fields = readVideoTrackFields (odd);
    EXPECT_EQ (fields.title, "\"Q\" & <A>");
    EXPECT_EQ (fields.artist, cafe);
    EXPECT_EQ (fields.path, "/v/a&b.mp4");
    EXPECT_EQ (fields.syncMode, 3);
    EXPECT_DOUBLE_EQ (fields.startOffset, -1.5e-7);
    EXPECT_DOUBLE_EQ (fields.tempoRatio, 1e300);
}

TEST (VideoTrackLinkTest, ReadsTheFieldsOrTheirDefaults)
{
    EXPECT_EQ (extractPath (clip), "/videos/night drive.mp4");

    double offset = 7.0, ratio = 7.0;
    EXPECT_EQ (readVideoTrackMeta (clip, offset, ratio), 1);
    EXPECT_DOUBLE_EQ (offset, 0.1);
    EXPECT_NEAR (ratio, 2.0 / 3.0, 1e-9);

    // A document without the numbers: sync -1, offset 0, ratio 1 (all fields: ratio -1).
    const juce::String bare ("<videoTrack title=\"T\" path=\"/v.mp4\"/>");
    EXPECT_EQ (readVideoTrackMeta (bare, offset, ratio), -1);
    EXPECT_DOUBLE_EQ (offset, 0.0);
    EXPECT_DOUBLE_EQ (ratio, 1.0);

    const auto fields = readVideoTrackFields (bare);
    EXPECT_EQ (fields.title, "T");
    EXPECT_EQ (fields.artist, "");
    EXPECT_EQ (fields.syncMode, -1);
    EXPECT_DOUBLE_EQ (fields.startOffset, 0.0);
    EXPECT_DOUBLE_EQ (fields.tempoRatio, -1.0);

    // Not a document: the whole text is the path, the numbers stay untouched.
    offset = 7.0;
    ratio = 7.0;
    for (const juce::String text : { "/videos/plain.mp4", "<videoTrack path=\"/cut", "<!DOCTYPE r [<!ENTITY a \"x\">]><r path=\"&a;\"/>" })
    {
        EXPECT_EQ (extractPath (text), text);
        EXPECT_EQ (readVideoTrackMeta (text, offset, ratio), -1);
        EXPECT_EQ (readVideoTrackFields (text).tempoRatio, -1.0);
    }
    EXPECT_DOUBLE_EQ (offset, 7.0);
    EXPECT_DOUBLE_EQ (ratio, 7.0);

    // A document without a path attribute is its own path.
    EXPECT_EQ (extractPath ("<videoTrack title=\"T\"/>"), "<videoTrack title=\"T\"/>");
}

TEST (VideoTrackLinkTest, SettingTheSyncModeKeepsEveryOtherAttribute)
{
    const auto bar = setVideoTrackSyncMode (clip, 2);
    const auto fields = readVideoTrackFields (bar);
    EXPECT_EQ (fields.syncMode, 2);
    EXPECT_EQ (fields.title, "Night Drive");
    EXPECT_EQ (fields.artist, "Kilo");
    EXPECT_EQ (fields.path, "/videos/night drive.mp4");
    EXPECT_DOUBLE_EQ (fields.startOffset, 0.1);
    EXPECT_EQ (bar.replace (" syncMode=\"2\"", " syncMode=\"1\""), clip);

    EXPECT_EQ (readVideoTrackFields (setVideoTrackSyncMode ("<videoTrack path=\"/v.mp4\"/>", 3)).syncMode, 3);
    EXPECT_EQ (setVideoTrackSyncMode ("/videos/plain.mp4", 2), "/videos/plain.mp4");
}

TEST (VideoTrackLinkTest, ShowsArtistAndTitleOrTheTextItself)
{
    struct Case
    {
        juce::String link, shown;
    };

    const Case cases[] = {
        { clip, "Kilo - Night Drive" },
        { writeVideoTrackMeta ("Night Drive", "", "/v.mp4", 0, 0.0, 1.0), "Night Drive" },
        { "<videoTrack artist=\"Kilo\" path=\"/v.mp4\"/>", "<videoTrack artist=\"Kilo\" path=\"/v.mp4\"/>" },
        { "/videos/plain.mp4", "/videos/plain.mp4" },
        { "", "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (getVideoTrackDisplayText (c.link), c.shown) << c.link;

        // The value type shows the same text; its stored text stays the document.
        const lube::Value value (std::in_place_type<VideoTrackType>, c.link);
        EXPECT_EQ (value.toString(), c.shown);
    }
}

} // namespace
