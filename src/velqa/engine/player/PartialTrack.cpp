#include "velqa/engine/player/PartialTrack.h"

#include "stuff/ExportRowsCommand.h"
#include "tracks/CueLoops.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackPropertyTypes.h"
#include "tracks/VirtualTrack.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "velqa/engine/player/HotSampleTracks.h"

namespace velqa
{

namespace Ids = tracks::TrackPropertyIds;

namespace
{
lube::Value seconds (double ms)
{
    return lube::Value (std::in_place_type<lube::RelativeTimeType>, ms / 1000.0);
}

lube::Value now()
{
    return lube::Value (std::in_place_type<lube::DateAndTimeType>, juce::Time::getCurrentTime());
}
} // namespace

PartialTrack::PartialTrack (tracks::Track* source, int flags) : PartialTrack (nullptr, source, nullptr, flags)
{
}

PartialTrack::PartialTrack (stuff::Rows* owner, tracks::Track* source, std::unique_ptr<tracks::TrackListTrackModel> entry, int flags)
    : TrackListTrack (owner, source, std::move (entry)), pluginFlags (flags)
{
    own[Ids::name] = lube::Value ("Hot_" + source->getValue (Ids::name).toString());
    for (auto id : { Ids::fullpath, Ids::fileName, Ids::size })
        own[id] = source->getValue (id);
    own[Ids::dateCreated] = now();
}

void PartialTrack::setRange (double startMs, double lengthMs, double)
{
    rangeStartMs = startMs;
    rangeLengthMs = lengthMs;
    own[Ids::duration] = seconds (lengthMs);
    own[Ids::originalDuration] = seconds (lengthMs);
    own[Ids::sampleStart] = seconds (startMs);
}

const lube::Value& PartialTrack::getValue (lube::Id property) const
{
    const auto found = own.find (property);
    return found != own.end() ? found->second : TrackListTrack::getValue (property);
}

bool PartialTrack::doSetValue (lube::Id property, const lube::Value& value)
{
    if (own.count (property) != 0 || property == lube::Id (warpModeProperty))
    {
        own[property] = value;
        return true;
    }
    return TrackListTrack::doSetValue (property, value);
}

void PartialTrack::saveAsVirtualTrack()
{
    auto* source = getSourceTrack();
    juce::String location = source->getValue (Ids::fullpath).toString();
    double start = rangeStartMs;
    if (tracks::isVirtualTrackFile (location))
    {
        tracks::VirtualTrack underlying;
        underlying.read (juce::File (location));
        location = underlying.getAudioPath();
        start += underlying.getAudioStart();
    }

    // Without bit 0 of the plug-in's flags the segment keeps only its second location: silence.
    const bool playsAudio = (pluginFlags & 1) != 0;
    tracks::VirtualTrack segment (playsAudio ? location : juce::String(), start, rangeLengthMs);
    if (! playsAudio)
        segment.setVideo (location, start, 1.0);

    const auto target = makeHotSampleTarget (getValue (Ids::name).toString(), "zindomedia");
    saved = target != juce::File() && segment.write (target);

    own[Ids::name] = lube::Value (target.getFileNameWithoutExtension());
    own[Ids::fileName] = lube::Value (std::in_place_type<lube::StringType>, target.getFileName());
    own[Ids::fullpath] = lube::Value (std::in_place_type<tracks::FilePathType>, target.getFullPathName());
    own[Ids::size] = lube::Value (std::in_place_type<lube::BytesType>, static_cast<std::int64_t> (target.getSize()));
    own[Ids::dateCreated] = now();
    source->setValue (Ids::fileName, own[Ids::fileName]);

    stuff::ExportRowsCommand command ({ core::Ref<stuff::Row> (this) }, getCollectionExportUri());
    command.execute();
    if (command.getResultRows().empty())
        return;
    if (auto* collectionTrack = dynamic_cast<tracks::Track*> (command.getResultRows().front().get()))
    {
        const auto existing = collectionTrack->getCueLoops();
        tracks::CueLoops cues (existing != nullptr ? *existing : tracks::CueLoops());
        cues.setCue (8, 0.0);
        collectionTrack->setCueLoops (cues);
        collectionTrack->setValue (Ids::isSample, lube::Value (std::int32_t (1)));
        collectionTrack->setValue (Ids::name, getValue (Ids::name));
        setSourceTrack (collectionTrack);
    }
}

} // namespace velqa
