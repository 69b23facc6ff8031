#include "tracks/MediaTagger.h"

#include "tracks/MediaFileInfo.h"
#include "tracks/TagFiles.h"
#include "tracks/TrackPropertyIds.h"

#include <cmath>
#include <limits>

namespace tracks
{

namespace PropertyValues
{
juce::String text (const PropertyMap& values, lube::Id id)
{
    const auto found = values.find (id);
    if (found == values.end() || found->second.isUndefined())
        return {};

    return found->second.isString() ? found->second.getString() : found->second.toString();
}

double number (const PropertyMap& values, lube::Id id)
{
    const auto found = values.find (id);
    return found != values.end() && found->second.isDefined() ? found->second.toDouble() : 0.0;
}

int wholeNumber (const PropertyMap& values, lube::Id id)
{
    const auto value = number (values, id);
    return std::isfinite (value) ? (int) juce::jlimit (-2147483648.0, 2147483647.0, value) : 0;
}

float gain (const PropertyMap& values, lube::Id id)
{
    const auto found = values.find (id);
    return found != values.end() && found->second.isDefined() ? TagFiles::toFloat (found->second.toDouble())
                                                               : std::numeric_limits<float>::quiet_NaN();
}
} // namespace PropertyValues

juce::File MediaTagger::getFile() const
{
    return juce::File (info.mediaPath);
}

bool MediaTagger::writeAll (const PropertyMap& values)
{
    using namespace PropertyValues;
    namespace ids = TrackPropertyIds;

    auto allStored = true;
    auto anyWritable = false;

    const auto note = [&] (lube::Id id, bool stored)
    {
        const auto writable = info.canWrite (id);
        anyWritable = anyWritable || writable;

        if (! stored && writable)
            allStored = false;
    };

    note (ids::name, setTitle (text (values, ids::name)));
    note (ids::artist, setArtist (text (values, ids::artist)));
    note (ids::album, setAlbum (text (values, ids::album)));
    note (ids::genre, setGenre (text (values, ids::genre)));
    note (ids::comments, setComment (text (values, ids::comments)));
    note (ids::year, setYear (wholeNumber (values, ids::year)));
    note (ids::rating, setRating (wholeNumber (values, ids::rating)));
    note (ids::counter, setPlayCount (wholeNumber (values, ids::counter)));
    note (ids::bpm, setBpm (TagFiles::roundHalfEven (number (values, ids::bpm))));
    note (ids::track, setTrackNumber (wholeNumber (values, ids::track)));
    note (ids::remixedBy, setRemixer (text (values, ids::remixedBy)));
    note (ids::producer, setProducer (text (values, ids::producer)));
    note (ids::label, setLabel (text (values, ids::label)));
    note (ids::key, setKey (text (values, ids::key)));
    note (ids::grouping, setGrouping (text (values, ids::grouping)));
    note (ids::albumArtist, setAlbumArtist (text (values, ids::albumArtist)));
    note (ids::disc, setDisc ((std::int16_t) wholeNumber (values, ids::disc)));
    note (ids::mixName, setMixName (text (values, ids::mixName)));
    note (ids::originalArtist, setOriginalArtist (text (values, ids::originalArtist)));
    note (ids::gainDb, setGain (gain (values, ids::gainDb)));
    // A file type that stores nothing has stored nothing.
    return allStored && anyWritable;
}

} // namespace tracks
