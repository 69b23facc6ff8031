#include "babylon/LanguageSelector.h"

#include "babylon/Languages.h"

namespace babylon
{

LanguageSelector::LanguageSelector (Localisation& l)
    : juce::ComboBox ("LanguageSelector"),
      localisation (l)
{
    // The listener base registered with the process-wide localisation; this one may be another.
    localisation.addListener (this);
    addListener (this);

    for (int position = 0; position < localisation.getLanguageCount(); ++position)
    {
        const auto language = localisation.getLanguageAt (position);
        addItem (getLanguageName (language), language + 1);
    }

    showCurrentLanguage();
}

LanguageSelector::~LanguageSelector()
{
    removeListener (this);
    localisation.removeListener (this);
}

void LanguageSelector::languageChanged (Localisation*)
{
    showCurrentLanguage();
}

void LanguageSelector::comboBoxChanged (juce::ComboBox*)
{
    localisation.setLanguage (getSelectedId() - 1);
}

void LanguageSelector::showCurrentLanguage()
{
    setSelectedId (localisation.getCurrentLanguage() + 1, juce::dontSendNotification);
}

} // namespace babylon
