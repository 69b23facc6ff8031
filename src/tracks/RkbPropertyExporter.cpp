#include "tracks/RkbPropertyExporter.h"

#include "tracks/FileUrls.h"
#include "tracks/MusicalKeys.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"

#include <cmath>

namespace tracks
{

namespace
{
RkbPropertyExporter* exporterInstance = nullptr;

using namespace TrackPropertyIds;

RkbPropertyExporter::Callback text (lube::Id property)
{
    return [property] (core::Ref<Track> track)
    {
        const auto& value = track->getValue (property);
        return value.isDefined() ? value.toString() : juce::String();
    };
}

/** The whole number of the value (rounded towards zero), 0 for what is not a finite number. */
std::int64_t wholeOf (const Track& track, lube::Id property)
{
    const auto number = track.getValue (property).toDouble();
    return std::isfinite (number) ? static_cast<std::int64_t> (number) : 0;
}

RkbPropertyExporter::Callback whole (lube::Id property)
{
    return [property] (core::Ref<Track> track)
    {
        // A track that does not have the property leaves the attribute out.
        return track->getValue (property).isDefined() ? juce::String (wholeOf (*track, property)) : juce::String();
    };
}
} // namespace

RkbPropertyExporter::RkbPropertyExporter()
{
    using namespace TrackPropertyIds;

    callbacks[5] = [] (core::Ref<Track> track) { return juce::String (static_cast<std::int64_t> (track->getId().getValue())); };
    callbacks[6] = text (name);
    callbacks[7] = text (artist);
    callbacks[8] = text (producer);
    callbacks[9] = text (album);
    callbacks[11] = text (genre);
    callbacks[12] = [] (core::Ref<Track> track)
    {
        // Kind is a text ("MP3 File"): a format code of the collection is written as the
        // text of its file's extension, an imported Kind text as it came.
        const auto& value = track->getValue (fileType);
        const auto shown = value.isDefined() ? value.toDisplayString().trim() : juce::String();
        if (shown.isNotEmpty() && ! shown.containsOnly ("0123456789-"))
            return shown;
        const auto extension = juce::File::createFileWithoutCheckingPath (track->getValue (fullpath).toString()).getFileExtension();
        // No text and no extension (a track without a file): no Kind rather than a number.
        return extension.length() > 1 ? extension.substring (1).toUpperCase() + " File" : juce::String();
    };
    callbacks[13] = whole (size);
    callbacks[14] = whole (duration);
    callbacks[15] = whole (disc);
    callbacks[16] = whole (track);
    callbacks[17] = whole (year);
    callbacks[18] = [] (core::Ref<Track> t)
    {
        const auto tempo = t->getValue (TrackPropertyIds::bpm).toDouble();
        return std::isfinite (tempo) && tempo > 0.0 ? juce::String (tempo, 2) : juce::String ("0.00");
    };
    callbacks[19] = [] (core::Ref<Track> track)
    {
        // No date gives no attribute rather than the first day of 1970.
        const auto milliseconds = wholeOf (*track, dateModified);
        return milliseconds != 0 ? juce::Time (milliseconds).formatted ("%Y-%m-%d") : juce::String();
    };
    callbacks[21] = [] (core::Ref<Track> track) { return juce::String (juce::jmax<std::int64_t> (0, wholeOf (*track, bitrate))); };
    callbacks[22] = whole (sampleRate);
    callbacks[23] = text (comments);
    callbacks[24] = whole (counter);
    callbacks[26] = [] (core::Ref<Track> track) { return juce::String (juce::jlimit<std::int64_t> (0, 255, wholeOf (*track, rating))); };
    callbacks[27] = [] (core::Ref<Track> track)
    {
        juce::String url;
        fileUrlFromPath (track->getValue (fullpath).toString(), url);
        return url;
    };
    callbacks[28] = text (remixedBy);
    callbacks[29] = [] (core::Ref<Track> track)
    {
        // rekordbox reads the musical names ("Am"), whatever notation this program shows
        // ("8A" in the Camelot codes).
        const auto& value = track->getValue (key);
        const auto shown = value.isDefined() ? value.toString() : juce::String();
        if (const auto named = getMusicalNamesMap().find (shown); named != getMusicalNamesMap().end())
            return named->second;
        if (const auto coded = getToMusicalMap().find (shown); coded != getToMusicalMap().end())
            return coded->second;
        return shown;
    };
    callbacks[30] = text (label);
    callbacks[31] = text (mixName);
}

std::mutex& RkbPropertyExporter::getLock()
{
    static std::mutex lock;
    return lock;
}

RkbPropertyExporter& RkbPropertyExporter::getInstance()
{
    const std::lock_guard<std::mutex> guard (getLock());

    if (exporterInstance == nullptr)
        exporterInstance = new RkbPropertyExporter();

    return *exporterInstance;
}

void RkbPropertyExporter::deleteInstance()
{
    const std::lock_guard<std::mutex> guard (getLock());
    delete std::exchange (exporterInstance, nullptr);
}

void RkbPropertyExporter::registerProperty (int attribute, Callback callback)
{
    const std::lock_guard<std::mutex> guard (getLock());

    if (callback)
        callbacks[attribute] = std::move (callback);
    else
        callbacks.erase (attribute);
}

bool RkbPropertyExporter::hasProperty (int attribute) const
{
    const std::lock_guard<std::mutex> guard (getLock());
    return callbacks.count (attribute) != 0;
}

std::vector<int> RkbPropertyExporter::getAttributes() const
{
    const std::lock_guard<std::mutex> guard (getLock());
    std::vector<int> numbers;
    numbers.reserve (callbacks.size());

    for (const auto& entry : callbacks)
        numbers.push_back (entry.first);

    return numbers;
}

juce::String RkbPropertyExporter::exportProperty (int attribute, const core::Ref<Track>& track) const
{
    if (track == nullptr)
        return {};

    Callback callback;
    {
        const std::lock_guard<std::mutex> guard (getLock());
        const auto found = callbacks.find (attribute);

        if (found == callbacks.end())
            return {};

        callback = found->second;
    }

    return callback (track);
}

} // namespace tracks
