#pragma once

#include "babylon/Localisation.h"
#include "vice/LayoutManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vmod
{

class InfoSection;

/** A row of command buttons at the right edge of an information section, in the order they
    were added, 20 pixels apart. Each button shows the translation of its text, follows language
    changes and carries its command number (component property "cmdId"); a click hands that
    number to the section's performCommand. Message thread only. Not copyable. */
class InfoSectionCommandRack : public juce::Component,
                               public juce::Button::Listener,
                               public babylon::LocalisationListener
{
public:
    /** The section is not owned and must outlive the rack. */
    explicit InfoSectionCommandRack (InfoSection& section);
    ~InfoSectionCommandRack() override;

    /** Adds a button with the English text and a positive command number. */
    juce::TextButton* addCommand (const juce::String& text, int commandNumber);

    /** Enables or disables the first descendant carrying the number; other numbers change
        nothing. */
    void setCommandEnabled (int commandNumber, bool enabled);

    /** The button carrying the number, or null. */
    juce::TextButton* getButton (int commandNumber) const;

    /** A button's width for its translated text: the text in a plain 14-point font plus 10
        pixels, at least 80. */
    static int getButtonWidth (const juce::String& translatedText);

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void languageChanged (babylon::Localisation*) override;

    static constexpr const char* commandProperty = "cmdId";

private:
    static juce::Component* findCommand (juce::Component& parent, int commandNumber);

    vice::HorizontalLayoutManager layout;
    InfoSection& section;

    JUCE_DECLARE_NON_COPYABLE (InfoSectionCommandRack)
};

} // namespace vmod
