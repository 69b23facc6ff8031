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
    // No language, or one without texts of its own (a first start on a C locale), leaves the
    // texts in English: the list shows that rather than nothing.
    const auto current = localisation.getCurrentLanguage();
    setSelectedId ((localisation.hasLanguage (current) ? current : english) + 1, juce::dontSendNotification);
}

} // namespace babylon
