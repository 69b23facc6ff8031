#include "tracks-db/CollectionTrack.h"
#include "tracks-db/RekordboxExports.h"
#include "tracks-db/TrackListModels.h"
#include "tracks-db/TrackQualities.h"

#include "lube/IdRegistry.h"
#include "lube/objects/ColourLabelObject.h"
#include "lube/types/ObjectType.h"
#include "lube/types/TimeTypes.h"
#include "tracks/RkbPropertyExporter.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackPropertyTypes.h"

#include <gtest/gtest.h>

namespace
{

using namespace tracks::TrackPropertyIds;

core::Ref<tracks::Track> trackWith (int format, int kilobits, double seconds)
{
    core::Ref<tracks::Track> track (new tracks_db::CollectionTrack (lube::Id (1)));
    track->setValue (fileType, lube::Value (std::in_place_type<tracks::FileFormatType>, format));
    track->setValue (bitrate, lube::Value (std::in_place_type<tracks::BitRateType>, kilobits));
    track->setValue (sampleRate, lube::Value (std::in_place_type<lube::SampleRateType>, 44100.0));
    track->setValue (duration, lube::Value (std::in_place_type<lube::RelativeTimeType>, juce::RelativeTime (seconds)));
    return track;
}

class TrackQualities : public ::testing::Test
{
protected:
    TrackQualities()
    {
        tracks::TrackQualityRegistry::deleteInstance();
        tracks_db::registerQualities();
        tracks_db::registerQualities();
    }

    ~TrackQualities() override { tracks::TrackQualityRegistry::deleteInstance(); }
};

TEST_F (TrackQualities, AGradeFollowsTheBitRateFormatAndDuration)
{
    struct Case
    {
        int format, kilobits;
        double seconds;
        const char* code;
    };

    const Case cases[] = {
        {3, 320, 200.0, "PE"},  {3, 319, 200.0, "GR"},  {5, 256, 200.0, "PE"}, {5, 255, 200.0, "GR"},
        {3, 192, 200.0, "GO"},  {5, 160, 200.0, "GO"},  {3, 128, 200.0, "AV"}, {3, 96, 200.0, "PO"},
        {5, 64, 200.0, "PO"},   {3, 32, 200.0, "BG"},   {3, 0, 200.0, "UN"},   {3, 128, 0.0, "BG"},
        {3, -256, 200.0, "GR"}, {8, 900, 0.0005, "PE"},
    };

    auto& registry = tracks::TrackQualityRegistry::getInstance();
    EXPECT_EQ (registry.size(), 7) << "registered once";

    for (const auto& c : cases)
    {
        const auto number = registry.getQuality (*trackWith (c.format, c.kilobits, c.seconds));
        const auto entry = registry.getEntry (number);
        ASSERT_NE (entry, nullptr);
        EXPECT_EQ (entry->getCode(), c.code) << c.format << " " << c.kilobits << " kbit/s " << c.seconds << " s";
    }

    // A collection track keeps its grade in its quality property.
    auto track = trackWith (3, 320, 200.0);
    dynamic_cast<tracks_db::CollectionTrack&> (*track).updateQuality();
    EXPECT_EQ (track->getValue (lube::Id (53)).getInt32(), 7);
}

TEST (RekordboxExports, ColourLabelsAndDatesExportAsRekordboxReadsThem)
{
    tracks::RkbPropertyExporter::deleteInstance();
    tracks_db::registerRekordboxExports();
    auto& exporter = tracks::RkbPropertyExporter::getInstance();

    const auto colouredTrack = [] (const lube::Value& colour)
    {
        core::Ref<tracks::Track> track (new tracks_db::CollectionTrack (lube::Id (1)));
        track->setValue (lube::Id (55), colour);
        return track;
    };
    const auto label = [] (juce::uint32 argb)
    {
        return lube::Value (std::in_place_type<lube::ObjectValType<lube::ColourLabelObject>>,
                            lube::ColourLabelObject (juce::Colour (argb)));
    };

    struct Case
    {
        lube::Value colour;
        const char *name, *code;
    };

    const Case cases[] = {
        {label (0xffd04f4f), "Red", "0xFF0000"},  {lube::Value ("FFFFC0CB"), "Pink", "0xFF007F"},
        {label (0xff53c3ba), "Aqua", "0x25FDE9"}, {label (0xffce7cd5), "Purple", "0x660099"},
        {label (0xff123456), "", ""},           {lube::Value(), "", ""},
    };

    for (const auto& c : cases)
    {
        const auto track = colouredTrack (c.colour);
        EXPECT_EQ (exporter.exportProperty (10, track), c.name) << c.colour.toString();
        EXPECT_EQ (exporter.exportProperty (32, track), c.code) << c.colour.toString();
    }

    core::Ref<tracks::Track> dated (new tracks_db::CollectionTrack (lube::Id (1)));
    dated->setValue (lube::Id (57),
                     lube::Value (std::in_place_type<lube::DateAndTimeType>, juce::Time (2014, 2, 5, 12, 30)));
    dated->setValue (lube::Id (52),
                     lube::Value (std::in_place_type<lube::DateAndTimeType>, juce::Time (2021, 11, 31, 23, 59)));
    EXPECT_EQ (exporter.exportProperty (20, dated), "2014-03-05");
    EXPECT_EQ (exporter.exportProperty (25, dated), "2021-12-31");
    EXPECT_EQ (exporter.exportProperty (11, dated), "") << "no callback for that attribute";

    tracks::RkbPropertyExporter::deleteInstance();
}

} // namespace

namespace
{

TEST (TrackListPropertyNames, HistoryPadAndCollectionPropertiesAreNamedAfterTheirColumns)
{
    tracks_db::registerTrackListPropertyNames();
    auto* registry = lube::IdRegistry::getInstance();
    ASSERT_NE (registry, nullptr);

    const std::pair<std::uint64_t, const char*> expected[] = {
        { 0x2000, "startTime" }, { 0x2005, "relativeStartTime" }, { 0x3001, "padIndex" }, { 0x3005, "playbackMode" },
        { 52, "lastPlayedDate" }, { 55, "color" }, { 58, "keyer" },
    };

    for (const auto& [id, name] : expected)
    {
        EXPECT_EQ (registry->getName (lube::Id (id)), name);
        EXPECT_EQ (registry->getId (name), lube::Id (id));
    }
}

} // namespace
