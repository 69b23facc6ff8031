#include "velqa/ui/desk/AboutComponent.h"

namespace velqa
{

AboutComponent::AboutComponent (const juce::String& aboutText, juce::Rectangle<int> textBounds,
                                const juce::String& versionText, juce::Colour colour, UpdateService updateService)
    : text (aboutText), creditsBounds (textBounds), textColour (colour), versionLabel (versionLabelName, versionText),
      upperCaseName (updateService.upperCaseName),
      firstUpdatePanel (updateService.upperCaseName, updateService.versionText, updateService.check),
      secondUpdatePanel (updateService.upperCaseName, updateService.versionText, updateService.check)
{
    versionLabel.setColour (juce::Label::textColourId, textColour);
    versionLabel.setJustificationType (juce::Justification::centred);
    versionLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (versionLabel);

    credits.setMultiLine (true, true);
    credits.setReadOnly (true);
    credits.setCaretVisible (false);
    credits.setScrollbarsShown (true);
    credits.setPopupMenuEnabled (false);
    credits.setWantsKeyboardFocus (false);
    credits.setJustification (juce::Justification::centredTop);
    credits.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    credits.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    credits.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    credits.setColour (juce::TextEditor::textColourId, textColour);
    credits.setText (text, false);
    addAndMakeVisible (credits);

    if (upperCaseName.isNotEmpty())
    {
        // Only its link takes clicks: elsewhere a click reaches the window, which closes on it.
        firstUpdatePanel.setInterceptsMouseClicks (false, true);
        firstUpdatePanel.getLabel().setInterceptsMouseClicks (false, false);
        firstUpdatePanel.getSpinner().setInterceptsMouseClicks (false, false);
        addAndMakeVisible (firstUpdatePanel);
    }

    // The page lies over its window: clicks on empty parts must reach the window, which
    // closes on them.
    setInterceptsMouseClicks (false, true);
}

AboutComponent::~AboutComponent() = default;

juce::String AboutComponent::getVersionText() const
{
    return versionLabel.getText();
}

void AboutComponent::setUpdateLinkImage (const juce::Image& image)
{
    if (upperCaseName.isEmpty() || firstUpdatePanel.getLinkImage().isValid())
        return;

    firstUpdatePanel.setLinkImage (ImageHyperlinkComponent::cacheImage (image));
}

void AboutComponent::resized()
{
    auto band = 0;

    if (versionLabel.getText().isNotEmpty())
    {
        versionLabel.setBounds (0, 25, getWidth() - 25, 20);
        band = 20;
    }
    else
    {
        versionLabel.setBounds ({});
    }

    if (upperCaseName.isNotEmpty())
        firstUpdatePanel.setBounds (0, band + 25, getWidth() - 25, creditsBounds.getY() - band - 25);

    credits.setBounds (creditsBounds);
}

} // namespace velqa
