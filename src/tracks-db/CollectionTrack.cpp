#include "tracks-db/CollectionTrack.h"

#include "lube/types/StringTypes.h"
#include "tracks/TrackPropertyIds.h"

namespace tracks_db
{

CollectionTrack::CollectionTrack (lube::Id rowId, const juce::String& name, stuff::Rows* owner)
    : tracks::Track (owner), id (rowId)
{
    values[tracks::TrackPropertyIds::name] = lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, name);
}

CollectionTrack::~CollectionTrack() = default;

void CollectionTrack::getDisplayText (juce::String& text) const
{
    text = getValue (tracks::TrackPropertyIds::name).toString();
}

bool CollectionTrack::isPropertyEditable (lube::Id property) const
{
    const auto n = property.getValue();
    return (n >= 2 && n <= 8) || (n >= 10 && n <= 17) || n == 27 || (n >= 29 && n <= 32) || n == 34 || n == 35
           || n == 45 || n == 49 || n == 55 || n == 58;
}

const lube::Value& CollectionTrack::getValue (lube::Id property) const
{
    if (property == tracks::TrackPropertyIds::status)
        return getIdValue();

    const auto it = values.find (property);
    return it != values.end() ? it->second : getUndefinedValue();
}

bool CollectionTrack::doSetValue (lube::Id property, const lube::Value& value)
{
    if (property == tracks::TrackPropertyIds::status)
        return false;

    auto [it, inserted] = values.try_emplace (property, value);

    if (inserted)
        return true;

    if (it->second == value)
        return false;

    it->second = value;
    return true;
}

} // namespace tracks_db
