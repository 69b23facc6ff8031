#pragma once

#include "babylon/Localisation.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace babylon
{

/** The language choice of the preferences: one item per registered language, in registration
    order, with the language's own name and the language number plus 1 as item id. Picking an
    item switches the language; a switch made elsewhere moves the selection without a change
    message. Message thread only. */
class LanguageSelector : public juce::ComboBox,
                         public LocalisationListener,
                         private juce::ComboBox::Listener
{
public:
    explicit LanguageSelector (Localisation& localisation);
    ~LanguageSelector() override;

    void languageChanged (Localisation* localisation) override;

private:
    void comboBoxChanged (juce::ComboBox* box) override;
    void showCurrentLanguage();

    Localisation& localisation;

    JUCE_DECLARE_NON_COPYABLE (LanguageSelector)
};

} // namespace babylon
