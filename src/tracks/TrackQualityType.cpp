#include "tracks/TrackQualityType.h"

#include "lube/EnumerablePopupMenuValueEditor.h"
#include "lube/Scanner.h"
#include "lube/Style.h"
#include "lube/TokenStream.h"
#include "vice/TextFormatting.h"

namespace tracks
{

namespace
{
std::int32_t numberOf (const lube::ValueData& data)
{
    return data.hasTag (lube::ValueData::int32Tag) ? data.get<std::int32_t>() : 0;
}
} // namespace

const TrackQualityType& TrackQualityType::getInstance()
{
    static const TrackQualityType instance;
    return instance;
}

lube::ValueEditor* TrackQualityType::createEditor (const lube::ValueData&) const
{
    return new lube::EnumerablePopupMenuValueEditor (60, 18);
}

bool TrackQualityType::isEditorFor (const lube::ValueData&, lube::ValueEditor* editor) const
{
    return lube::EnumerablePopupMenuValueEditor::isKindOf (editor);
}

lube::Index TrackQualityType::getItemCount (const lube::ValueData&) const
{
    return lube::Index (TrackQualityRegistry::getInstance().size());
}

lube::Index TrackQualityType::getItemIndex (const lube::ValueData& data) const
{
    return lube::Index (TrackQualityRegistry::getInstance().indexOf (numberOf (data)));
}

void TrackQualityType::setItemIndex (lube::ValueData& data, lube::Index index) const
{
    auto& registry = TrackQualityRegistry::getInstance();

    if (index.getValue() >= 0 && index.getValue() < registry.size())
        data.set<std::int32_t> (registry.getValueAt (static_cast<int> (index.getValue())));
}

void TrackQualityType::getPreferredWidths (const lube::ValueData&, lube::PreferredWidths& widths, const lube::Style&) const
{
    widths.minimum = 32;
    widths.maximum = 256;
    widths.preferred = 64;
}

void TrackQualityType::paint (const lube::ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                              const lube::Style& style) const
{
    const auto entry = TrackQualityRegistry::getInstance().getEntry (numberOf (data));
    const juce::Drawable* drawable = nullptr;

    if (entry != nullptr)
        if (auto* methods = dynamic_cast<TrackQualityLookAndFeelMethods*> (&style.getLookAndFeel()))
            drawable = methods->getTrackQualityDrawable (*entry);

    const auto inner = area.reduced (4, 2);

    if (entry != nullptr && drawable != nullptr)
    {
        drawable->drawWithin (g, inner.toFloat(), juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, 1.0f);
        return;
    }

    g.setColour (style.getColour());
    g.setFont (style.getFont());
    vice::drawFittedTextCentred (g, entry != nullptr ? entry->getName() : juce::String ("?"), inner);
}

juce::String TrackQualityType::serialize (const lube::ValueData& data) const
{
    const auto entry = TrackQualityRegistry::getInstance().getEntry (numberOf (data));
    return entry != nullptr ? entry->getName() : juce::String();
}

bool TrackQualityType::deserialize (lube::ValueData& data, lube::TokenStream& tokens) const
{
    if (tokens.peek() != lube::ValueScanner::identifier)
        return false;

    juce::String name;
    tokens.next (name);

    const auto value = TrackQualityRegistry::getInstance().getValueForName (name);

    if (value <= 0)
        return false;

    data.set<std::int32_t> (value);
    return true;
}

} // namespace tracks
