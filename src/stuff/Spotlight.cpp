#include "stuff/Spotlight.h"

#include "stuff/Rows.h"
#include "stuff/SkinManager.h"

#include "lube/Columns.h"
#include "lube/IdRegistry.h"
#include "lube/Style.h"
#include "lube/Value.h"
#include "vice/FocusedCaret.h"

#include <cmath>

namespace stuff
{

namespace
{
const char* const allName = "All";
}

//==============================================================================
PropertySelector::PropertySelector (std::unique_ptr<juce::Button> button) : vice::DropDownMenuButton (std::move (button)) {}

void PropertySelector::setProperties (Rows*, const juce::StringArray& propertyNames, const juce::StringArray& propertyLabels,
                                      bool keepSelection)
{
    const auto remembered = keepSelection ? getSelectedId() : 1;

    clear (true);
    names.clear();
    labels.clear();

    if (propertyNames.isEmpty())
        return;

    names.add (allName);
    labels.add (allName);
    addItem (juce::translate (allName), 1);

    for (int i = 0; i < propertyNames.size(); ++i)
    {
        names.add (propertyNames[i]);
        labels.add (propertyLabels[i]);
        addItem (juce::translate (propertyLabels[i]), getNumItems() + 1);
    }

    setSelectedId (remembered, true);
}

void PropertySelector::languageChanged (babylon::Localisation*)
{
    const auto remembered = getSelectedId();
    clear (true);

    if (names.isEmpty())
        return;

    for (const auto& label : labels)
        addItem (juce::translate (label), getNumItems() + 1);

    setSelectedId (remembered, true);
}

//==============================================================================
TransparentTextEditor::TransparentTextEditor() : juce::TextEditor (juce::String(), 0)
{
    setLookAndFeel (&look);
    setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    // The field lies on the spotlight's light box: JUCE's default light text would not show.
    setColour (juce::TextEditor::textColourId, juce::Colour (0xFF202020));
    setColour (juce::CaretComponent::caretColourId, juce::Colour (0xFF202020));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0x403080C0));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xFF000000));
    applyColourToAllText (findColour (juce::TextEditor::textColourId));
}

TransparentTextEditor::~TransparentTextEditor() { setLookAndFeel (nullptr); }

void FilterEditor::focusGained (FocusChangeType cause)
{
    TransparentTextEditor::focusGained (cause);
    selectAll();
    repaint();
}

void FilterEditor::focusLost (FocusChangeType cause)
{
    TransparentTextEditor::focusLost (cause);

    if (getParentComponent() != nullptr)
        repaint();
}

void ClearButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto d = juce::jmin (getWidth(), getHeight());
    g.setColour (juce::Colour (Spotlight::clearDiscColour));
    g.fillEllipse (0.0f, 0.0f, static_cast<float> (d), static_cast<float> (d));

    const auto q = static_cast<int> (d * 0.25);
    const auto m = juce::jmax (0, d - 2 * q);
    juce::Path cross;
    const auto fq = static_cast<float> (q), fm = static_cast<float> (m);
    cross.addLineSegment ({ fq, fq, fq + fm, fq + fm }, 1.0f);
    cross.addLineSegment ({ fq, fq + fm, fq + fm, fq }, 1.0f);
    g.setColour (juce::Colour (Spotlight::backgroundColour));
    g.fillPath (cross);
}

//==============================================================================
Spotlight::Spotlight()
    : propertySelector (std::make_unique<PropertySelector> (SkinManager::getInstance() != nullptr
                                                                ? SkinManager::getInstance()->createSpotlightButton()
                                                                : std::make_unique<juce::TextButton> ("SpotlightButton"))),
      filterEditor (std::make_unique<FilterEditor>()),
      clearButton (std::make_unique<ClearButton>())
{
    addPort (rowsPort);

    addAndMakeVisible (*filterEditor);
    addAndMakeVisible (*propertySelector);
    addChildComponent (*clearButton);

    filterEditor->addListener (this);
    propertySelector->addListener (this);
    clearButton->addListener (this);
}

Spotlight::~Spotlight()
{
    stopTimer();
    removePort (rowsPort);
    clearButton->removeListener (this);
    propertySelector->removeListener (this);
    filterEditor->removeListener (this);
}

void Spotlight::findSearchableProperties (Rows* rows, juce::StringArray& names, juce::StringArray& labels) const
{
    names.clear();
    labels.clear();

    if (rows == nullptr)
        return;

    auto* registry = lube::IdRegistry::getInstance();
    auto& columns = rows->getColumns();

    for (int c = 0; c < columns.getColumnCount(); ++c)
    {
        const auto id = columns.getIdAt (c);
        const auto* value = columns.getColumnValue (id);
        const auto name = registry != nullptr ? registry->getName (id) : juce::String();

        if (value == nullptr || name.isEmpty() || names.contains (name) || ! value->getType().isSearchableData (value->getData()))
            continue;

        auto label = labelSource ? labelSource (id, name) : juce::String();
        names.add (name);
        labels.add (label.isNotEmpty() ? label : name);
    }
}

void Spotlight::portsChanged()
{
    if (! hasChanged (&rowsPort))
        return;

    const auto rows = rowsPort.getValue();
    juce::StringArray names, labels;
    findSearchableProperties (rows.get(), names, labels);
    propertySelector->setProperties (rows.get(), names, labels, false);
    filterEditor->setText ({}, true);
}

void Spotlight::textEditorTextChanged (juce::TextEditor&)
{
    const auto text = filterEditor->getText();

    if (! isTimerRunning() && text.trim() != lastText.trim())
        startTimer (delayMilliseconds);

    lastText = text;
    clearButton->setVisible (lastText.isNotEmpty());
}

void Spotlight::timerCallback()
{
    const auto text = filterEditor->getText();

    if (text != lastText)
        lastText = text;
    else
        stopTimer();

    publishSearch();
}

void Spotlight::publishSearch()
{
    textPort.setValue (filterEditor->getText());

    std::vector<juce::String> properties;
    propertiesPort.setValue (properties);

    const auto& names = propertySelector->getNames();
    const auto index = propertySelector->getSelectedItemIndex();
    const auto name = index >= 0 && index < names.size() ? names[index] : juce::String();

    if (name == allName)
    {
        const auto shown = propertySelector->getNumItems();

        for (int i = 1; i < shown && i < names.size(); ++i)
        {
            properties.push_back (names[i]);
            propertiesPort.setValue (properties);
        }
    }
    else
    {
        properties.push_back (name);
        propertiesPort.setValue (properties);
    }
}

void Spotlight::dropDownMenuChanged (vice::DropDownMenuButton*)
{
    if (lastText.isNotEmpty())
        publishSearch();
}

void Spotlight::buttonClicked (juce::Button* button)
{
    if (button == clearButton.get())
        filterEditor->setText ({}, true);
}

void Spotlight::resized()
{
    const auto w = getWidth(), h = getHeight();

    propertySelector->setBounds (16, 6, 20, 15);
    propertySelector->toFront (false);
    clearButton->setBounds (w - h - 4, 6, juce::jmax (0, h - 12), juce::jmax (0, h - 12));
    filterEditor->setBounds (39, 3, juce::jmax (0, w - h - 52), juce::jmax (0, h - 6));

    outline.clear();
    outline.addRoundedRectangle (2.0f, 3.0f, static_cast<float> (w - 4), static_cast<float> (h - 6), 10.0f, 10.0f);
}

void Spotlight::paint (juce::Graphics& g, const lube::Style&)
{
    if (const auto* style = lube::Style::getDefault())
        propertySelector->setItemHeight (static_cast<int> (std::ceil (style->getFont().getHeight() * 1.3f)));

    g.setColour (juce::Colour (backgroundColour));
    g.fillPath (outline);
}

juce::CaretComponent* TransparentTextEditorLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    return new vice::FocusedCaret (keyFocusOwner);
}

} // namespace stuff
