#include "tracks/xmltracks/LibraryTrackRow.h"

#include "tracks/TrackPropertyIds.h"

namespace tracks
{

using namespace TrackPropertyIds;

bool LibraryTrackRow::isVideoProperty (lube::Id property)
{
    return property.getValue() >= videoResolution.getValue() && property.getValue() <= videoBitrate.getValue();
}

const lube::Value& LibraryTrackRow::getValue (lube::Id property) const
{
    if (property == status)
        return getIdValue();

    if (isVideoProperty (property))
    {
        const auto found = video.find (property);
        return found != video.end() ? found->second : getRowsValue (property);
    }

    const auto id = property.getValue();
    if (id > lastField)
        return getRowsValue (property);

    if (made == nullptr)
        made = std::make_unique<std::array<lube::Value, lastField + 1>>();

    auto& slot = (*made)[static_cast<std::size_t> (id)];
    if (! slot.isDefined() && ! makeValue (property, slot))
        return getRowsValue (property);

    return slot;
}

bool LibraryTrackRow::isMadeField (lube::Id property) noexcept
{
    return property != status && ! isVideoProperty (property) && property.getValue() <= lastField;
}

const lube::Value* LibraryTrackRow::madeValue (lube::Id property) const noexcept
{
    if (made == nullptr)
        return nullptr;
    const auto& slot = (*made)[static_cast<std::size_t> (property.getValue())];
    return slot.isDefined() ? &slot : nullptr;
}

lube::Value LibraryTrackRow::copyValue (lube::Id property) const
{
    if (! isMadeField (property))
        return getValue (property);
    if (const auto* ready = madeValue (property))
        return *ready;

    lube::Value value;
    if (makeValue (property, value))
        return value;
    return getRowsValue (property);
}

const lube::Value* LibraryTrackRow::findReadyValue (lube::Id property) const
{
    if (! isMadeField (property))
        return &getValue (property);
    return madeValue (property);
}

bool LibraryTrackRow::doSetValue (lube::Id property, const lube::Value& value)
{
    if (! isVideoProperty (property))
        return false;

    video[property] = value;
    return true;
}

} // namespace tracks
