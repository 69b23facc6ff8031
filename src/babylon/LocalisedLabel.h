#pragma once

#include "babylon/Localisation.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace babylon
{

/** A label that shows the translation of its English text and follows language changes. The
    English text is kept as the component's name. Message thread only. */
class LocalisedLabel : public LocalisationListener,
                       public juce::Label
{
public:
    explicit LocalisedLabel (const juce::String& text);

    void languageChanged (Localisation* localisation) override;

    JUCE_DECLARE_NON_COPYABLE (LocalisedLabel)
};

} // namespace babylon
