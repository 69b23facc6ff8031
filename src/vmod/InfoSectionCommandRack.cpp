#include "vmod/InfoSectionCommandRack.h"

#include "vmod/InfoSection.h"

#include <algorithm>

namespace vmod
{

InfoSectionCommandRack::InfoSectionCommandRack (InfoSection& owner) : section (owner)
{
    layout.setSpacing (20, 0);
    layout.addFlexibleSpacer (0);
}

InfoSectionCommandRack::~InfoSectionCommandRack()
{
    deleteAllChildren();
}

int InfoSectionCommandRack::getButtonWidth (const juce::String& translatedText)
{
    const auto width = juce::Font (14.0f, juce::Font::plain).getStringWidth (translatedText) + 10;
    return width <= 80 ? 80 : width;
}

juce::TextButton* InfoSectionCommandRack::addCommand (const juce::String& text, int commandNumber)
{
    auto* button = new juce::TextButton (text, text);
    button->setButtonText (juce::translate (text));
    addAndMakeVisible (button);
    button->addListener (this);
    button->getProperties().set (commandProperty, commandNumber);

    const auto width = getButtonWidth (button->getButtonText());
    button->setSize (width, button->getHeight());
    layout.addItem (button, width);
    resized();
    return button;
}

juce::Component* InfoSectionCommandRack::findCommand (juce::Component& parent, int commandNumber)
{
    for (auto* child : parent.getChildren())
    {
        if (static_cast<int> (child->getProperties().getWithDefault (commandProperty, 0)) == commandNumber)
            return child;

        if (auto* found = findCommand (*child, commandNumber))
            return found;
    }

    return nullptr;
}

void InfoSectionCommandRack::setCommandEnabled (int commandNumber, bool enabled)
{
    if (auto* command = findCommand (*this, commandNumber))
        command->setEnabled (enabled);
}

juce::TextButton* InfoSectionCommandRack::getButton (int commandNumber) const
{
    return dynamic_cast<juce::TextButton*> (findCommand (const_cast<InfoSectionCommandRack&> (*this), commandNumber));
}

void InfoSectionCommandRack::resized()
{
    layout.layout ({ 0, 0, getWidth(), getHeight() });
}

void InfoSectionCommandRack::buttonClicked (juce::Button* button)
{
    section.performCommand (static_cast<int> (button->getProperties().getWithDefault (commandProperty, 0)));
}

void InfoSectionCommandRack::languageChanged (babylon::Localisation*)
{
    for (auto* child : getChildren())
        if (dynamic_cast<juce::TextButton*> (child) != nullptr)
            layout.removeComponent (child);

    for (auto* child : getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            button->setButtonText (juce::translate (button->getName()));
            const auto width = getButtonWidth (button->getButtonText());
            button->setSize (width, button->getHeight());
            layout.addItem (button, width);
        }
    }

    resized();
}

} // namespace vmod
