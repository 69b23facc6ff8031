#include "lube/ValuesListBoxModel.h"

#include "lube/LubeLookAndFeel.h"
#include "lube/LubeLookAndFeelColourCatalog.h"
#include "lube/Surface.h"

#include <algorithm>

namespace lube
{

ValuesListBoxModel::ValuesListBoxModel() = default;
ValuesListBoxModel::~ValuesListBoxModel() = default;

int ValuesListBoxModel::getFontHeightForRow (int rowHeight) noexcept
{
    return std::max ((rowHeight + 15) / 2, 10);
}

int ValuesListBoxModel::getNumRows()
{
    return values.size();
}

void ValuesListBoxModel::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    const auto& value = values.get (rowNumber);

    if (value.isUndefined())
        return;

    using Catalog = LubeLookAndFeelColourCatalog;
    auto* component = owner != nullptr ? owner->getComponent() : nullptr;
    const auto colourOf = [component] (int colourId)
    {
        return component != nullptr ? component->findColour (colourId)
                                    : juce::LookAndFeel::getDefaultLookAndFeel().findColour (colourId);
    };

    Style style = owner != nullptr ? owner->getStyle() : (Style::getDefault() != nullptr ? *Style::getDefault() : Style());
    style.setFont (juce::Font (static_cast<float> (getFontHeightForRow (height)), juce::Font::plain));

    if (rowIsSelected)
    {
        const bool focused = component != nullptr && component->hasKeyboardFocus (true);
        g.fillAll (colourOf (focused ? Catalog::valuesListBoxActiveHighlightColourId
                                     : Catalog::valuesListBoxPassiveHighlightColourId));
        style.setColour (colourOf (focused ? Catalog::valuesListBoxActiveHighlightedTextColourId
                                           : Catalog::valuesListBoxPassiveHighlightedTextColourId));
        style.setFlag (true);
    }
    else
    {
        style.setColour (colourOf (Catalog::valuesListBoxRowTextColourId));
    }

    paintValueText (value, g, { 0, 0, width, height }, style);
}

void ValuesListBoxModel::selectedRowsChanged (int lastRowSelected)
{
    sendActionMessage (juce::String (lastRowSelected));
}

} // namespace lube
