#include "vmod/BatchValueViewers.h"

#include "lube/LubeLookAndFeel.h"
#include "lube/LubeLookAndFeelColourCatalog.h"

#include <algorithm>
#include <set>
#include <vector>

namespace vmod
{

void setReadOnly (juce::Component& component, bool readOnly)
{
    component.setEnabled (! readOnly);
}

//==============================================================================
BatchValuePortViewer::BatchValuePortViewer (const juce::String& pluralText, const juce::String& emptyText)
    : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this)),
      plural (pluralText),
      empty (emptyText)
{
    addChildComponent (label);
    addChildComponent (viewer);
    addPort (valuesInput);
    // Rows whose values are all empty change nothing on the port: the empty text shows from the start.
    showValues();
}

BatchValuePortViewer::~BatchValuePortViewer()
{
    removePort (valuesInput);
    viewer.setSubject (nullptr);
}

void BatchValuePortViewer::resized()
{
    label.setBounds (0, 0, getWidth(), getHeight());
    viewer.setBounds (0, 0, getWidth(), getHeight());
}

void BatchValuePortViewer::languageChanged (babylon::Localisation*)
{
    showValues();
}

void BatchValuePortViewer::portsChanged()
{
    if (hasChanged (&valuesInput))
        showValues();
}

void BatchValuePortViewer::showValues()
{
    // Distinct values in the order they first occur among the selected rows; the set makes a
    // selection of many tracks cost n log n rather than n squared.
    const auto& values = valuesInput.getValue();
    const auto before = [] (const lube::Value* a, const lube::Value* b) { return *a < *b; };
    std::set<const lube::Value*, decltype (before)> seen (before);
    std::vector<const lube::Value*> distinct;

    for (int i = 0; i < values.size(); ++i)
        if (const auto* value = &values.get (i); seen.insert (value).second)
            distinct.push_back (value);

    if (distinct.size() == 1)
    {
        label.setVisible (false);
        shownValue = new lube::Value (*distinct.front());
        viewer.setSubject (shownValue.get());
        viewer.setVisible (true);
        viewer.resized();
        return;
    }

    viewer.setVisible (false);
    viewer.setSubject (nullptr);
    shownValue = nullptr;

    if (distinct.empty())
        label.setText (juce::translate (empty), juce::dontSendNotification);
    else
        label.setText (juce::String ((int) distinct.size()) + " " + juce::translate (plural), juce::dontSendNotification);

    label.setVisible (true);
}

//==============================================================================
void RepresentativesListBoxModel::setCounts (const Counts& newCounts, std::int32_t newLargest)
{
    counts = newCounts;
    largest = newLargest;
}

void RepresentativesListBoxModel::clearCounts()
{
    largest = 0;
    counts.clear();
}

int RepresentativesListBoxModel::getCountColumnWidth (const juce::Font& font) const
{
    return font.getStringWidth (juce::String (largest)) + 10;
}

void RepresentativesListBoxModel::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    const auto& value = getValues().get (rowNumber);

    if (value.isUndefined())
        return;

    using Catalog = lube::LubeLookAndFeelColourCatalog;
    lube::Style style = viewer.getStyle();
    style.setLookAndFeel (&viewer.getLookAndFeel());

    juce::Colour textColour;

    if (viewer.isEnabled() && rowIsSelected)
    {
        const bool focused = viewer.hasKeyboardFocus (true);
        g.fillAll (viewer.findColour (focused ? Catalog::valuesListBoxActiveHighlightColourId
                                              : Catalog::valuesListBoxPassiveHighlightColourId));
        textColour = viewer.findColour (focused ? Catalog::valuesListBoxActiveHighlightedTextColourId
                                                : Catalog::valuesListBoxPassiveHighlightedTextColourId);
    }
    else
    {
        textColour = viewer.findColour (Catalog::valuesListBoxRowTextColourId);
    }

    style.setColour (textColour);

    const auto& font = style.getFont();
    const auto countWidth = getCountColumnWidth (font);
    const auto found = counts.find (value);
    const auto count = found != counts.end() ? found->second : 0;

    g.setFont (font);
    g.setColour (textColour);
    g.drawText (juce::String (count), 0, 0, countWidth, height, juce::Justification::centredRight, true);

    // The value shows as it presents itself (a rating as its stars, a colour label as its
    // square), its text in the row's colour.
    style.setJustification (juce::Justification::centredLeft);
    const juce::Rectangle<int> valueArea { countWidth, 0, width - countWidth, height };
    const auto& type = value.getType();

    if (! type.isPresentable (value.getData()))
    {
        lube::paintValueText (value, g, valueArea, style);
        return;
    }

    auto& lookAndFeel = viewer.getLookAndFeel();
    const auto previousTextColour = lookAndFeel.findColour (lube::LubeLookAndFeel::valueTextColourId);
    lookAndFeel.setColour (lube::LubeLookAndFeel::valueTextColourId, textColour);
    type.paint (value.getData(), g, valueArea, style);
    lookAndFeel.setColour (lube::LubeLookAndFeel::valueTextColourId, previousTextColour);
}

void RepresentativesListBoxModel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    viewer.chooseRepresentative (row);
}

//==============================================================================
ValuesPortRepresentativesViewer::ValuesPortRepresentativesViewer (int number)
    : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this))
{
    numberInput.setValue (number);
    addChildComponent (list);
    addChildComponent (editor);
    addPort (valuesInput);
    // As with the single viewer: the first, empty values show without a change on the port.
    showValues();
}

ValuesPortRepresentativesViewer::~ValuesPortRepresentativesViewer()
{
    removePort (valuesInput);
    valueInput.disconnect();
    modifiedInput.disconnect();
}

void ValuesPortRepresentativesViewer::resized()
{
    list.setBounds (getLocalBounds());
    editor.setBounds (0, 0, getWidth(), list.getListBox().getRowHeight());
}

void ValuesPortRepresentativesViewer::reset()
{
    modifiedInput.disconnect();
    modifiedInput.setValue (false);
    valueInput.disconnect();
    editor.enabledInput.setValue (false);
    editor.setVisible (false);
    model.clearCounts();
    list.valuesPort.setValue (lube::Values());
    model.getValues().clear();
    list.getListBox().updateContent();
    list.setVisible (false);
    list.deselectAll();
}

void ValuesPortRepresentativesViewer::portsChanged()
{
    if (hasChanged (&valuesInput))
        showValues();
}

void ValuesPortRepresentativesViewer::showValues()
{
    reset();

    RepresentativesListBoxModel::Counts counts;
    std::int32_t largest = 0;
    const auto& values = valuesInput.getValue();

    for (int i = 0; i < values.size(); ++i)
        largest = std::max (largest, ++counts[values.get (i)]);

    if (counts.size() == 1)
    {
        editor.valueInput.setValue (counts.begin()->first);
        editor.enabledInput.setValue (true);
        editor.setVisible (true);
        modifiedInput.connectTo (editor.modifiedPort, true);
        modifiedInput.getValue();
        valueInput.connectTo (editor.editedValuePort, false);
    }
    else
    {
        lube::Values representatives;

        for (const auto& entry : counts)
            representatives.add (entry.first);

        model.getValues() = representatives;
        list.valuesPort.setValue (representatives);
        model.setCounts (counts, largest);
        list.getListBox().updateContent();
        list.setVisible (true);
    }

    resized();
}

void ValuesPortRepresentativesViewer::chooseRepresentative (int row)
{
    // A read-only summary takes no choice, whichever way the click arrives.
    if (! isEnabled())
        return;

    const lube::Value chosen = model.getValues().get (row);

    if (chosen.isUndefined())
        return;

    reset();
    modifiedInput.setValue (true);
    editor.valueInput.setValue (chosen);
    editor.enabledInput.setValue (true);
    editor.setVisible (true);
    valueInput.connectTo (editor.editedValuePort, false);
    valueInput.setValue (chosen);
    resized();
}

} // namespace vmod
