#include "settings/PropertyPage.h"

#include "settings/PropertyComponents.h"

#include <cmath>

namespace settings
{

namespace
{
constexpr int rowExtra = 20;      // a row is its component's height + this
constexpr int rowGap = 3;         // between rows
constexpr int componentInset = 6; // from the row's top to its component
constexpr int margin = 10;

/** The component into its cell: a list fills it; anything else with a size keeps its
    proportions, at the right edge (or centred, without a caption) and centred vertically. */
void placeInCell (juce::Component& component, juce::Rectangle<int> cell, bool hasCaption)
{
    if (dynamic_cast<juce::ComboBox::Listener*> (&component) != nullptr)
    {
        component.setBounds (cell);
        return;
    }

    const int width = component.getWidth(), height = component.getHeight();
    if (width <= 0 || height <= 0)
        return;

    const double scale = juce::jmin (cell.getWidth() / (double) width, cell.getHeight() / (double) height);
    const int w = juce::roundToInt (width * scale), h = juce::roundToInt (height * scale);
    const int y = cell.getY() + (cell.getHeight() - h) / 2;
    const int x = hasCaption ? cell.getRight() - w : cell.getX() + (cell.getWidth() - w) / 2;
    component.setBounds (x, y, w, h);
}
} // namespace

PropertyPage::PropertyPage() = default;
PropertyPage::~PropertyPage() = default;

void PropertyPage::appendRow (const juce::String& caption, const juce::String& tooltip,
                              std::unique_ptr<juce::Component> component, int componentHeight, bool tooltipEvenWhenEmpty)
{
    auto* row = rows.add (new Row());
    row->height = componentHeight;
    row->component = std::move (component);
    row->caption = std::make_unique<SettingsLabel> (caption, caption + TRANS (":"));

    if (tooltipEvenWhenEmpty || tooltip.isNotEmpty())
        row->caption->setTooltip (tooltip);

    if (row->component != nullptr)
        addAndMakeVisible (*row->component);
    addAndMakeVisible (*row->caption);
}

void PropertyPage::addProperty (const juce::String& caption, const juce::String& tooltip,
                                std::unique_ptr<juce::Component> component, int componentHeight)
{
    placement.reset();
    appendRow (caption, tooltip, std::move (component), componentHeight, false);
    layOutRows();
}

void PropertyPage::removeAllProperties()
{
    for (auto* row : rows)
    {
        if (row->component != nullptr)
            removeChildComponent (row->component.get());
        removeChildComponent (row->caption.get());
    }
    rows.clear();
}

int PropertyPage::getPageHeight() const
{
    return getNumProperties() * 43 + 10;
}

void PropertyPage::setPlacement (const juce::String& text)
{
    placementText = text;
    if (text.isEmpty())
        placement.reset();
    else
        placement = vice::AnchoredRectangle (text);
}

SettingsLabel* PropertyPage::getLabel (int index) const
{
    auto* row = rows[index];
    return row != nullptr ? row->caption.get() : nullptr;
}

juce::Component* PropertyPage::getEditor (int index) const
{
    auto* row = rows[index];
    return row != nullptr ? row->component.get() : nullptr;
}

int PropertyPage::getEditorHeight (int index) const
{
    auto* row = rows[index];
    return row != nullptr ? row->height : 0;
}

void PropertyPage::resized()
{
    layOutRows();
}

void PropertyPage::layOutRows()
{
    if (rows.isEmpty() || getWidth() <= 0 || getHeight() <= 0)
        return;

    int left = margin, top = margin, width = getWidth() - 2 * margin;

    if (placement)
    {
        const auto area = placement->getRectangle (getBounds().toDouble());
        left = juce::roundToInt (area.getX());
        top = juce::roundToInt (area.getY());
        width = juce::roundToInt (area.getWidth());
    }

    const int captionColumn = width / 2;
    int y = top;

    for (auto* row : rows)
    {
        const int rowHeight = row->height + rowExtra;
        const int captionWidth = row->caption->getText().contains ("---") ? 0 : captionColumn;
        row->caption->setBounds (left, y, captionWidth, rowHeight);

        const int cellWidth = width - captionWidth;
        if (cellWidth > 0 && row->component != nullptr)
            placeInCell (*row->component, { left + captionWidth, y + componentInset, cellWidth, row->height }, captionWidth > 0);

        y += rowHeight + rowGap;
    }
}

//==============================================================================
SearchablePropertyPage::SearchablePropertyPage()
{
    searchField.setMultiLine (false);
    searchField.setTextToShowWhenEmpty (TRANS ("Search"), juce::Colour (0xff555555));
    addAndMakeVisible (searchField);
    searchField.addListener (this);
}

SearchablePropertyPage::~SearchablePropertyPage()
{
    searchField.removeListener (this);
}

void SearchablePropertyPage::addProperty (const juce::String& caption, const juce::String& tooltip,
                                          std::unique_ptr<juce::Component> component, int componentHeight)
{
    appendRow (caption, tooltip, std::move (component), componentHeight, true);
    layOutRows();
}

void SearchablePropertyPage::setSearchText (const juce::String& text)
{
    // The field tells its listeners asynchronously; the page follows at once.
    searchField.setText (text, false);
    textEditorTextChanged (searchField);
}

void SearchablePropertyPage::textEditorTextChanged (juce::TextEditor&)
{
    searchText = searchField.getText();
    words.clear();
    words.addTokens (searchText, " \t\r\n", "\"");
    // A phrase is looked for without its quotes.
    for (auto& word : words)
        word = word.unquoted();
    words.removeEmptyStrings();
    layOutRows();
}

bool SearchablePropertyPage::rowMatches (const juce::Label& caption, const juce::Component* component) const
{
    if (searchText.isEmpty())
        return false;

    const auto matches = [this] (const juce::String& text) {
        for (const auto& word : words)
            if (! text.containsIgnoreCase (word))
                return false;
        return true;
    };

    return (component != nullptr && matches (component->getName())) || matches (caption.getText())
           || matches (const_cast<juce::Label&> (caption).getTooltip());
}

bool SearchablePropertyPage::isPropertyShown (int index) const
{
    auto* caption = getLabel (index);
    return caption != nullptr && rowMatches (*caption, getEditor (index));
}

void SearchablePropertyPage::resized()
{
    searchField.setBounds (margin, margin, getWidth() - 2 * margin, 20);
    layOutRows();
}

void SearchablePropertyPage::layOutRows()
{
    const int d = getWidth() - 2 * margin;
    int y = 40;

    for (int i = 0; i < getNumProperties(); ++i)
    {
        auto* caption = getLabel (i);
        auto* component = getEditor (i);
        const bool shown = rowMatches (*caption, component);

        caption->setVisible (shown);
        if (component != nullptr)
            component->setVisible (shown);

        if (! shown)
            continue;

        const int height = getEditorHeight (i);
        const int h = juce::jmin (height, 20);
        caption->setBounds (margin, y, d / 2, h);
        if (component != nullptr)
            component->setBounds (d / 2, y, d - d / 2, h);
        y += height;
    }
}

} // namespace settings
