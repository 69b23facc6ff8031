#include "tracks/FileTrack.h"
#include "tracks/FileUrls.h"
#include "tracks/RkbPropertyExporter.h"
#include "tracks/xmltracks/rekordbox/RkbExport.h"
#include "tracks/TrackPropertyIds.h"

#include "lube/types/TimeTypes.h"

#include <map>

#include <gtest/gtest.h>

namespace
{

juce::String first (const core::Ref<tracks::Track>&) { return "first"; }
juce::String second (const core::Ref<tracks::Track>&) { return "second"; }

TEST (RkbPropertyExporter, OneCallbackPerAttributeReplacedOrRemoved)
{
    tracks::RkbPropertyExporter::deleteInstance();
    auto* exporter = &tracks::RkbPropertyExporter::getInstance();
    EXPECT_EQ (&tracks::RkbPropertyExporter::getInstance(), exporter) << "one for the program";

    core::Ref<tracks::Track> track (new tracks::FileTrack (nullptr, juce::File ("/no/such/track.mp3")));
    exporter->registerProperty (tracks::RkbPropertyExporter::colour, first);
    EXPECT_EQ (exporter->exportProperty (32, track), "first");
    EXPECT_EQ (exporter->exportProperty (10, track), "") << "nothing registered";

    exporter->registerProperty (32, second);
    EXPECT_EQ (exporter->exportProperty (32, track), "second");
    EXPECT_EQ (exporter->exportProperty (32, nullptr), "") << "no track, no text";

    exporter->registerProperty (32, nullptr);
    EXPECT_FALSE (exporter->hasProperty (32));
    tracks::RkbPropertyExporter::deleteInstance();
}

} // namespace

namespace
{

namespace Ids = tracks::TrackPropertyIds;

/** A track whose properties live in a map. */
class ValuesTrack : public tracks::Track
{
public:
    ValuesTrack() : Track (nullptr) {}

    lube::Id getId() const override { return lube::Id (4021); }
    void getDisplayText (juce::String& text) const override { text = {}; }
    bool isPropertyEditable (lube::Id) const override { return true; }
    const lube::Value& getValue (lube::Id property) const override
    {
        const auto it = values.find (property);
        return it != values.end() ? it->second : getUndefinedValue();
    }
    bool doSetValue (lube::Id property, const lube::Value& value) override
    {
        values[property] = value;
        return true;
    }

    std::map<lube::Id, lube::Value> values;
};

/** The TRACK attributes the export writes for the track, as "Name=value" pairs in the file's
    order (the exporter is the program's instance, which the export reads). */
juce::String writeAttributes (const tracks::RkbPropertyExporter&, const core::Ref<tracks::Track>& track)
{
    juce::TemporaryFile temporary (".xml");
    tracks::RkbExportSource source;
    source.numTracks = 1;
    source.getTrack = [&track] (int) { return track; };
    source.playlists.folder = true;
    tracks::RkbExportCounts counts;
    juce::String error;
    if (! tracks::writeRkbExport (temporary.getFile(), { "Zindo", "1", "Brelvox" }, source, {}, counts, error))
        return "failed: " + error;

    const auto lines = juce::StringArray::fromLines (temporary.getFile().loadFileAsString());
    juce::String tag;
    for (const auto& line : lines)
        if (line.trim().startsWith ("<TRACK "))
            tag = line.trim().fromFirstOccurrenceOf ("<TRACK ", false, false).upToLastOccurrenceOf (">", false, false);

    juce::StringArray attributes;
    for (auto rest = tag.trim(); rest.isNotEmpty();)
    {
        const auto name = rest.upToFirstOccurrenceOf ("=\"", false, false);
        const auto value = rest.fromFirstOccurrenceOf ("=\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
        attributes.add (name + "=" + value);
        rest = rest.fromFirstOccurrenceOf ("=\"", false, false).fromFirstOccurrenceOf ("\"", false, false).trim();
    }
    return attributes.joinIntoString (" ");
}

TEST (RkbPropertyExporter, WritesTheTrackAttributesInKeyOrderInTheFormsRekordboxReads)
{
    tracks::RkbPropertyExporter::deleteInstance();
    auto& exporter = tracks::RkbPropertyExporter::getInstance();
    EXPECT_EQ (exporter.getAttributes(),
               (std::vector<int> { 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 26, 27, 28, 29, 30, 31 }));

    core::Ref<ValuesTrack> track (new ValuesTrack());
    auto& v = track->values;
    v[Ids::name] = lube::Value (juce::String ("Blue Hour"));
    v[Ids::artist] = lube::Value (juce::String ("Ayo"));
    v[Ids::size] = lube::Value (std::in_place_type<lube::BytesType>, std::int64_t (7340032));
    v[Ids::duration] = lube::Value (std::in_place_type<lube::RelativeTimeType>, 301.7);
    v[Ids::year] = lube::Value (std::int32_t (2021));
    v[Ids::bpm] = lube::Value (124.5);
    v[Ids::dateModified] = lube::Value (std::in_place_type<lube::TimeType>, juce::Time (2024, 2, 9, 12, 0).toMilliseconds());
    v[Ids::bitrate] = lube::Value (std::int32_t (-1));
    v[Ids::sampleRate] = lube::Value (std::in_place_type<lube::SampleRateType>, 44100.0);
    v[Ids::rating] = lube::Value (std::int32_t (204));
    v[Ids::fullpath] = lube::Value (juce::String (juce::CharPointer_UTF8 ("/home/dj/My Set/\xc3\xa9t\xc3\xa9 (1).mp3")));
    v[Ids::comments] = lube::Value (juce::String());

    const auto written = writeAttributes (exporter, track);
    EXPECT_EQ (written, "TrackID=4021 Name=Blue Hour Artist=Ayo Kind=MP3 File Size=7340032 TotalTime=301 Year=2021 AverageBpm=124.50 "
                        "DateModified=2024-03-09 BitRate=0 SampleRate=44100 Rating=204 "
                        "Location=file://localhost/home/dj/My%20Set/%C3%A9t%C3%A9%20%281%29.mp3")
        << "no Comments for an empty comment, the Kind from the file's extension, nothing for what the track lacks but a bitrate";

    v[Ids::bitrate] = lube::Value (std::int32_t (0));
    EXPECT_EQ (exporter.exportProperty (21, track), "0");
    v[Ids::bitrate] = lube::Value (std::int32_t (320));
    EXPECT_EQ (exporter.exportProperty (21, track), "320");

    // The collection's four keys fall into their places.
    for (const auto key : { 32, 10, 25, 20 })
        exporter.registerProperty (key, [key] (core::Ref<tracks::Track>) { return juce::String (key); });
    const auto withCollection = writeAttributes (exporter, track);
    EXPECT_TRUE (withCollection.contains ("Artist=Ayo Grouping=10 Kind=MP3 File Size="));
    EXPECT_TRUE (withCollection.contains ("DateModified=2024-03-09 DateAdded=20 BitRate=320"));
    EXPECT_TRUE (withCollection.contains ("Rating=204 Location="));
    EXPECT_TRUE (withCollection.endsWith (".mp3 Colour=32"));
    tracks::RkbPropertyExporter::deleteInstance();
}

} // namespace

namespace
{

TEST (FileUrls, LettersDigitsAndSixMarksStayEverythingElseIsPercentEncoded)
{
    const std::pair<juce::String, juce::String> cases[] = {
        { "/azAZ09/-_.~:", "file://localhost/azAZ09/-_.~:" },
        { "/`{@[/!,;", "file://localhost/%60%7B%40%5B/%21%2C%3B" },
        { "/9 0", "file://localhost/9%200" },
        { "C:\\Music\\My Song.mp3", "file://localhost/C:/Music/My%20Song.mp3" },
        { juce::String::charToString (0x01) + "x", "file://localhost/%01x" },
        { "//Server/Share/a.mp3", "file://localhost//Server/Share/a.mp3" },
        { "", "" },
    };

    for (const auto& [path, url] : cases)
    {
        juce::String written ("left over");
        EXPECT_EQ (tracks::fileUrlFromPath (path, written), path.isNotEmpty()) << path;
        EXPECT_EQ (written, url) << path;
    }
}

} // namespace
