#include "program/UpdateAlertWindow.h"

namespace program
{

UpdateMessageComponent::UpdateMessageComponent (const juce::String& headingText,
                                                const juce::String& descriptionText,
                                                int width)
    : heading (headingText), description (descriptionText)
{
    const auto font = juce::LookAndFeel::getDefaultLookAndFeel().getAlertWindowFont();
    const auto bold = font.withHeight (font.getHeight() * 1.2f).boldened();

    juce::AttributedString text;
    text.append (heading + "\n\n", bold);
    text.append (description, font);
    text.setJustification (juce::Justification::topLeft);
    text.setColour (juce::Colour (0xffd3d3d3));

    layout.createLayout (text, (float) (width - 8));
    setSize (width, (int) (layout.getHeight() + font.getHeight()));
}

void UpdateMessageComponent::paint (juce::Graphics& g)
{
    layout.draw (g, getLocalBounds().toFloat());
}

UpdateAlertWindow::UpdateAlertWindow()
    : juce::AlertWindow ({}, {}, juce::MessageBoxIconType::InfoIcon)
{
    addButton (juce::translate ("Download"), downloadResult, juce::KeyPress (juce::KeyPress::returnKey));
    addButton (juce::translate ("Forget"), forgetResult);
    addButton (juce::translate ("Later"), laterResult, juce::KeyPress (juce::KeyPress::escapeKey));

    // JUCE ends every modal loop it cancels (at quit, say) with 0, Download's result: only a
    // click counts as a choice.
    for (auto* child : getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child))
        {
            button->onClick = [this, button]
            {
                chosenResult = button->getCommandID();
                exitModalState (chosenResult);
            };
        }
    }
}

UpdateAlertWindow::~UpdateAlertWindow()
{
    detachMessageComponent();
}

void UpdateAlertWindow::detachMessageComponent()
{
    for (int i = getNumCustomComponents(); --i >= 0;)
        if (getCustomComponent (i) == messageComponent.get())
            removeCustomComponent (i);
}

void UpdateAlertWindow::setTexts (const juce::String& versionText, const juce::String& descriptionText)
{
    const auto heading = juce::translate ("%s update available").replace ("%s", versionText);

    detachMessageComponent();
    messageComponent = std::make_unique<UpdateMessageComponent> (heading, descriptionText, getWidth());
    addCustomComponent (messageComponent.get());
}

} // namespace program
