#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace babylon
{

/** A combo box whose items the owner fills with translated texts. */
class LocalisedComboBox : public juce::ComboBox
{
public:
    explicit LocalisedComboBox (const juce::String& name);
    ~LocalisedComboBox() override;

    JUCE_DECLARE_NON_COPYABLE (LocalisedComboBox)
};

} // namespace babylon
