#include "tracks/TrackStatusType.h"

#include "lube/types/StringTypes.h"

#include "lube/EnumerablePopupMenuValueEditor.h"
#include "lube/Scanner.h"
#include "lube/TokenStream.h"

#include <limits>

namespace tracks
{

const TrackStatusType& TrackStatusType::getInstance()
{
    static const TrackStatusType instance;
    return instance;
}

const TrackStatus& TrackStatusType::statusOf (const lube::ValueData& data)
{
    if (const auto* held = heldBy (data))
        return *held;

    static const TrackStatus none;
    return none;
}

lube::Index TrackStatusType::indexOf (const TrackStatus& status)
{
    if (status.contains (TrackStatusItem::remoteTrackKind))
        return lube::Index (3);
    if (status.contains (TrackStatusItem::missingKind))
        return lube::Index (0);
    if (status.contains (TrackStatusItem::sandboxFailureKind))
        return lube::Index (1);
    if (status.contains (TrackStatusItem::taskRunningKind))
        return lube::Index (2);

    return lube::Index();
}

bool TrackStatusType::canCompare (const lube::ValueData& a, const lube::ValueData& b) const
{
    return heldBy (a) != nullptr && heldBy (b) != nullptr;
}

int TrackStatusType::compare (const lube::ValueData& a, const lube::ValueData& b) const
{
    const auto first = statusOf (a).getTopItem();
    const auto second = statusOf (b).getTopItem();

    if (first->getKind() != second->getKind())
        return first->getKind() < second->getKind() ? -1 : 1;

    return first->compareTo (*second);
}

lube::ValueEditor* TrackStatusType::createEditor (const lube::ValueData&) const
{
    return new lube::EnumerablePopupMenuValueEditor (100, 18);
}

bool TrackStatusType::isEditorFor (const lube::ValueData&, lube::ValueEditor* editor) const
{
    return lube::EnumerablePopupMenuValueEditor::isKindOf (editor);
}

lube::Index TrackStatusType::getItemIndex (const lube::ValueData& data) const
{
    return indexOf (statusOf (data));
}

void TrackStatusType::setItemIndex (lube::ValueData& data, lube::Index index) const
{
    TrackStatus status;
    const auto position = index.getValue();

    if (position >= 0 && position < std::numeric_limits<std::int32_t>::max())
        status.addItem (static_cast<std::int32_t> (position + 1), 0.0f);

    assign (data, status);
}

void TrackStatusType::getPreferredWidths (const lube::ValueData& data, lube::PreferredWidths& widths,
                                          const lube::Style& style) const
{
    statusOf (data).getTopItem()->getPreferredWidths (widths, style);
}

void TrackStatusType::paint (const lube::ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                             const lube::Style& style) const
{
    std::vector<core::Ref<TrackStatusItem>> items;
    statusOf (data).getDisplayedItems (items);

    if (items.size() == 1)
    {
        items.front()->paint (g, area, style);
        return;
    }

    for (size_t i = 0; i < items.size(); ++i)
        items[i]->paint (g, { itemCellWidth * static_cast<int> (i), area.getY(), itemCellWidth, area.getHeight() }, style);
}

juce::Component* TrackStatusType::createViewer (const lube::ValueData& data) const
{
    return statusOf (data).getTopItem()->createViewer();
}

juce::String TrackStatusType::toString (const lube::ValueData& data) const
{
    return statusOf (data).toText();
}

juce::String TrackStatusType::serialize (const lube::ValueData& data) const
{
    // The reader takes only a quoted text ("Remote Track" holds a blank).
    return lube::StringType::quote (statusOf (data).toText());
}

bool TrackStatusType::deserialize (lube::ValueData& data, lube::TokenStream& tokens) const
{
    if (tokens.peek() != lube::ValueScanner::quotedString)
        return false;

    juce::String text;
    tokens.next (text);

    if (text.length() >= 2 && (text.startsWithChar ('"') || text.startsWithChar ('\''))
        && text.getLastCharacter() == text[0])
        text = text.substring (1, text.length() - 1);

    assign (data, TrackStatus (text));
    return true;
}

} // namespace tracks
