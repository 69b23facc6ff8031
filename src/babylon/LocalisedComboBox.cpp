#include "babylon/LocalisedComboBox.h"

namespace babylon
{

LocalisedComboBox::LocalisedComboBox (const juce::String& name)
    : juce::ComboBox (name)
{
}

LocalisedComboBox::~LocalisedComboBox() = default;

} // namespace babylon
