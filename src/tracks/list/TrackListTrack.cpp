#include "tracks/list/TrackListTrack.h"

#include "tracks/TrackPropertyIds.h"

#include <cmath>

namespace tracks
{

TrackListTrack::TrackListTrack (stuff::Rows* owner, Track* sourceTrack, std::unique_ptr<TrackListTrackModel> listEntry)
    : Track (owner), source (sourceTrack), entry (listEntry != nullptr ? std::move (listEntry) : std::make_unique<TrackListTrackModel>())
{
    jassert (source != nullptr);
    source->addNewRowListener (this);
    setStatus (source->getStatus());
}

TrackListTrack::~TrackListTrack()
{
    source->removeRowListener (this);
    entry.reset();
    source.reset();
}

void TrackListTrack::setSourceTrack (Track* newSource)
{
    if (newSource == nullptr || newSource == source.get())
        return;
    source->removeRowListener (this);
    source = newSource;
    source->addRowListener (this);
    setStatus (source->getStatus());
}

lube::Id TrackListTrack::getId() const
{
    return lube::Id (static_cast<std::uint64_t> (static_cast<std::int64_t> (entry->entryId)));
}

void TrackListTrack::getDisplayText (juce::String& text) const
{
    source->getDisplayText (text);
}

bool TrackListTrack::isPropertyEditable (lube::Id property) const
{
    return property != TrackPropertyIds::trackNo && source->isPropertyEditable (property);
}

const lube::Value& TrackListTrack::getValue (lube::Id property) const
{
    if (property == TrackPropertyIds::status)
        return getIdValue();

    if (property == TrackPropertyIds::trackNo)
        return entry->position;

    return source->getValue (property);
}

bool TrackListTrack::doSetValue (lube::Id property, const lube::Value& value)
{
    if (property != TrackPropertyIds::trackNo)
        return source->setValue (property, value);

    const auto number = value.toDouble();
    const auto newPosition = std::isfinite (number) ? static_cast<std::int32_t> (juce::jlimit (-2147483648.0, 2147483647.0, number)) : -1;

    if (newPosition != getPosition())
    {
        entry->position.setInt32 (newPosition);
        storePosition (newPosition);
    }

    return true;
}

std::int32_t TrackListTrack::getPosition() const
{
    return entry->position.getInt32();
}

void TrackListTrack::storePosition (std::int32_t)
{
}

void TrackListTrack::rowPropertyChanged (stuff::Row*, lube::Id property, const lube::Value& value)
{
    if (property == TrackPropertyIds::status)
        refreshStatusFromSource();
    else
        notifyValueChanged (property, value);
}

} // namespace tracks
