#include "tracks/list/TrackColumns.h"

#include "tracks/KeyType.h"
#include "tracks/TempoTypes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackPropertyTypes.h"
#include "tracks/TrackStatusType.h"
#include "tracks/VideoTrackLink.h"
#include "tracks/list/RecordSessionPathType.h"

#include "lube/Columns.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "stuff/RatingType.h"

#include <limits>
#include <map>

namespace tracks
{

namespace
{
using namespace TrackPropertyIds;

// Kept for the whole process and never destroyed: its values hold objects of registries
// (track status kinds, the translation) that the program's teardown deletes in its own order.
std::map<std::uint64_t, lube::Value>& prototypes()
{
    static auto* table = new std::map<std::uint64_t, lube::Value> ([]
    {
        std::map<std::uint64_t, lube::Value> t;
        const auto text = [&t] (lube::Id id) { t[id.getValue()] = lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, juce::String()); };

        for (const auto id : { name, artist, album, comments, remixedBy, producer, label, albumArtist, mixName,
                               originalArtist, fileName, artworkUrl, cloudProperties, videoCodec })
            text (id);

        t[status.getValue()] = lube::Value (std::in_place_type<TrackStatusType>, TrackStatus());
        t[genre.getValue()] = lube::Value (std::in_place_type<GenreType>, juce::String());
        t[key.getValue()] = lube::Value (std::in_place_type<KeyType>, juce::String());
        t[fullpath.getValue()] = lube::Value (std::in_place_type<FilePathType>, juce::String());
        t[videoResolution.getValue()] = lube::Value (std::in_place_type<ResolutionType>, juce::String());
        t[colorBitDepth.getValue()] = lube::Value (std::in_place_type<ColorBitDepthType>, juce::String());
        t[aspectRatio.getValue()] = lube::Value (std::in_place_type<AspectRatioType>, juce::String());
        t[videoTrackMeta.getValue()] = lube::Value (std::in_place_type<VideoTrackType>, juce::String());
        t[recordedSessionPath.getValue()] = lube::Value (std::in_place_type<RecordSessionPathType>, juce::String());
        t[year.getValue()] = lube::Value (std::in_place_type<YearType>, std::int32_t (0));
        t[rating.getValue()] = lube::Value (std::in_place_type<stuff::RatingType>, std::int32_t (0));
        t[counter.getValue()] = lube::Value (std::in_place_type<PlayCountType>, std::int32_t (0));
        t[bpm.getValue()] = lube::Value (std::in_place_type<TempoType>, 0.0);
        t[track.getValue()] = lube::Value (std::in_place_type<TrackIndexType>, std::int32_t (0));
        t[disc.getValue()] = lube::Value (std::in_place_type<DiscType>, std::int16_t (0));
        // No gain measured.
        t[gainDb.getValue()] = lube::Value (std::in_place_type<GainType>, std::numeric_limits<float>::quiet_NaN());
        t[grouping.getValue()] = lube::Value (std::int32_t (0));
        t[fileType.getValue()] = lube::Value (std::in_place_type<FileFormatType>, std::int32_t (0));
        t[mediaType.getValue()] = lube::Value (std::in_place_type<MediaTypeType>, std::int32_t (0));
        t[bitrate.getValue()] = lube::Value (std::in_place_type<BitRateType>, std::int32_t (0));
        t[videoBitrate.getValue()] = lube::Value (std::in_place_type<BitRateType>, std::int32_t (0));
        t[bitdepth.getValue()] = lube::Value (std::in_place_type<BitDepthType>, std::uint32_t (0));
        t[frameRate.getValue()] = lube::Value (std::in_place_type<FrameRateType>, 0.0);
        t[dateCreated.getValue()] = lube::Value (std::in_place_type<lube::TimeType>, std::int64_t (0));
        t[dateModified.getValue()] = lube::Value (std::in_place_type<lube::TimeType>, std::int64_t (0));
        t[dateReleased.getValue()] = lube::Value (std::in_place_type<lube::DateType>, std::int64_t (0));
        t[size.getValue()] = lube::Value (std::in_place_type<lube::BytesType>, std::int64_t (0));
        t[sampleRate.getValue()] = lube::Value (std::in_place_type<lube::SampleRateType>, 0.0);
        t[duration.getValue()] = lube::Value (std::in_place_type<lube::RelativeTimeType>, 0.0);
        t[originalDuration.getValue()] = lube::Value (std::in_place_type<lube::RelativeTimeType>, 0.0);
        t[sampleStart.getValue()] = lube::Value (0.0);
        t[artwork.getValue()] = lube::Value();
        t[artworkStatus.getValue()] = lube::Value (std::int32_t (0));
        t[isSample.getValue()] = lube::Value (false);
        t[isRecording.getValue()] = lube::Value (false);
        t[videoTrackId.getValue()] = lube::Value (std::int32_t (0));
        t[trackNo.getValue()] = lube::Value (std::int32_t (0));
        return t;
    }());

    return *table;
}
} // namespace

const lube::Value& getTrackPropertyPrototype (lube::Id property)
{
    static const auto* emptyText = new lube::Value (juce::String());
    const auto& table = prototypes();
    const auto found = table.find (property.getValue());
    return found != table.end() ? found->second : *emptyText;
}

void registerTrackPropertyPrototype (lube::Id property, const lube::Value& prototype)
{
    prototypes()[property.getValue()] = prototype;
}

void fillTrackColumns (lube::Columns& columns)
{
    // The order is the one every table, filter and export presents; the ids stay those stored
    // in files. Neither the sample mark nor the list position belongs to every set of tracks:
    // the collection and the ordered lists add them.
    static constexpr std::uint64_t order[] = { 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 17, 18,
                                               19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 50, 29, 30, 31, 32, 33, 34,
                                               16, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 48, 49, 51 };

    for (const auto id : order)
        columns.addColumn (lube::Id (id), getTrackPropertyPrototype (lube::Id (id)));

    for (const auto hidden : { artwork, artworkUrl, artworkStatus, dateModified, videoTrackId, isRecording, cloudProperties })
        if (auto column = columns.getColumn (hidden))
            column->setFlag (true);
}

} // namespace tracks
