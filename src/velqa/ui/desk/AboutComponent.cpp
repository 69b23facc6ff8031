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

    credits.setName ("about comp credits");
    credits.setTextColour (textColour);
    credits.setText (text);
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

ImageHyperlinkComponent& AboutComponent::addLink (const juce::Image& image, const juce::URL& link, const juce::String& tooltip,
                                                  juce::Rectangle<int> bounds)
{
    auto* hyperlink = links.add (new ImageHyperlinkComponent (link, image, {}, textColour, false));
    hyperlink->setSingleClick (true);
    hyperlink->setTooltip (tooltip);
    hyperlink->setBounds (bounds);
    linkBounds.add (bounds);
    addAndMakeVisible (hyperlink);
    return *hyperlink;
}

void AboutComponent::setNamedBounds (const juce::String& childName, juce::Rectangle<int> bounds)
{
    namedBounds.set (childName, bounds);
    resized();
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

    for (int i = 0; i < links.size(); ++i)
        links[i]->setBounds (linkBounds[i]);

    for (auto* child : getChildren())
        if (child->getName().isNotEmpty() && namedBounds.contains (child->getName()))
            child->setBounds (namedBounds[child->getName()]);
}

} // namespace velqa
