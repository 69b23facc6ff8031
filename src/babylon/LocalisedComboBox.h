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

    /** Replaces the items (ids 1 to n) by the texts, keeping the selected index; with nothing
        selected before, or an index the new items lack, the first item is selected with a
        change message, so that a list bound to a setting stores 0. */
    void setItems (const juce::StringArray& texts);

    JUCE_DECLARE_NON_COPYABLE (LocalisedComboBox)
};

} // namespace babylon
