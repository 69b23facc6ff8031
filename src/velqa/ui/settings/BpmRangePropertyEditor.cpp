#include "velqa/ui/settings/BpmRangePropertyEditor.h"

#include "settings/IntPairPropertyValue.h"

namespace velqa
{

bool BpmRangePropertyEditor::accepts (const settings::PropertyValue& value) const
{
    return value.getCustomAs<settings::IntPairPropertyValue>() != nullptr;
}

std::unique_ptr<juce::Component> BpmRangePropertyEditor::createComponent (settings::PropertyValue& value)
{
    return std::make_unique<BpmRangePropertyEditorComponent> (value);
}

//==============================================================================
BpmRangePropertyEditorComponent::BpmRangePropertyEditorComponent (settings::PropertyValue& boundValue)
    : PropertyComponent (boundValue)
{
    addAndMakeVisible (comboBox);
    fill();
    comboBox.addListener (this);
    enablementChanged (boundValue);
    show();
}

BpmRangePropertyEditorComponent::~BpmRangePropertyEditorComponent()
{
    comboBox.removeListener (this);
}

void BpmRangePropertyEditorComponent::fill()
{
    const char* names[] = { "Slow", "Standard", "Fast" };

    for (int i = 0; i < (int) presets.size(); ++i)
        comboBox.addItem (TRANS (names[i]) + " (" + juce::String (presets[(std::size_t) i].first) + " - "
                              + juce::String (presets[(std::size_t) i].second) + ")",
                          i + 1);
}

void BpmRangePropertyEditorComponent::show()
{
    const auto* range = getValue().getCustomAs<settings::IntPairPropertyValue>();

    if (range == nullptr)
        return;

    for (int i = 0; i < (int) presets.size(); ++i)
    {
        if (presets[(std::size_t) i].first >= range->getFirst())
        {
            // The selection's change message stores the preset's pair.
            if (comboBox.getSelectedId() != i + 1)
                comboBox.setSelectedId (i + 1, juce::sendNotificationSync);
            return;
        }
    }
}

void BpmRangePropertyEditorComponent::valueChanged (settings::PropertyValue&)
{
    JUCE_ASSERT_MESSAGE_THREAD
    show();
}

void BpmRangePropertyEditorComponent::enablementChanged (settings::PropertyValue& changed)
{
    setEnabled (changed.isEnabled());
}

void BpmRangePropertyEditorComponent::comboBoxChanged (juce::ComboBox*)
{
    const int index = comboBox.getSelectedId() - 1;

    if (! juce::isPositiveAndBelow (index, (int) presets.size()))
        return;

    const auto& preset = presets[(std::size_t) index];
    const auto* stored = getValue().getCustomAs<settings::IntPairPropertyValue>();

    // An equal pair is not written again: writing notifies, and the store would save for nothing.
    if (stored == nullptr || stored->getFirst() != preset.first || stored->getSecond() != preset.second)
        getValue().setCustom (settings::IntPairPropertyValue (preset.first, preset.second));
}

void BpmRangePropertyEditorComponent::languageChanged (babylon::Localisation*)
{
    const int selected = comboBox.getSelectedId();
    comboBox.clear (juce::dontSendNotification);
    fill();

    if (selected >= 1)
        comboBox.setSelectedId (selected, juce::dontSendNotification);
}

void BpmRangePropertyEditorComponent::resized()
{
    comboBox.setBounds (getLocalBounds());
}

} // namespace velqa
