#include "program/ui/ShutdownMessageAlertWindow.h"

#include "core/DesktopLauncher.h"
#include "velqa/ui/widgets/Coloured.h"

#include <cmath>

namespace brelvox
{

namespace
{
juce::Rectangle<int> parentArea (const juce::Component& window)
{
    if (auto* parent = window.getParentComponent())
        return parent->getLocalBounds();

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;

    return { 0, 0, 1024, 768 };
}
} // namespace

ShutdownMessageAlertWindow::ShutdownMessageAlertWindow (const juce::String& text, const juce::String& caption,
                                                        const juce::String& address, const juce::Image& image)
    : juce::TopLevelWindow ("ShutdownMessageAlertWindow", true),
      message (text),
      linkText (caption),
      linkAddress (address),
      picture (image)
{
    setWantsKeyboardFocus (true);

    if (linkAddress.isNotEmpty())
    {
        if (picture.isValid())
        {
            pictureLink = std::make_unique<velqa::ImageHyperlinkComponent> (juce::URL (linkAddress), picture, linkText,
                                                                            velqa::getPaletteColour2(), false);
            pictureLink->setSingleClick (true);
            pictureLink->addListener (this);
            addAndMakeVisible (*pictureLink);
        }
        else
        {
            // The button only tells us of the click: the address is opened through the
            // program's launcher, never JUCE's shell command line.
            linkButton = std::make_unique<juce::HyperlinkButton> (linkText, juce::URL());
            linkButton->setTooltip ({});
            linkButton->setColour (juce::HyperlinkButton::textColourId,
                                   getLookAndFeel().findColour (juce::HyperlinkButton::textColourId));
            linkButton->setSize (150, 25);
            linkButton->addListener (this);
            addAndMakeVisible (*linkButton);
        }
    }

    layOut();
}

ShutdownMessageAlertWindow::~ShutdownMessageAlertWindow()
{
    if (pictureLink != nullptr)
        pictureLink->removeListener (this);

    if (linkButton != nullptr)
        linkButton->removeListener (this);
}

void ShutdownMessageAlertWindow::layOut()
{
    const juce::ScopedValueSetter<bool> guard (layingOut, true);
    const juce::Font font (fontHeight);
    const auto area = parentArea (*this);
    const auto widest = 0.7f * static_cast<float> (area.getWidth());

    const auto textWidth = juce::jmax (font.getStringWidthFloat (message), font.getStringWidthFloat (linkText));
    const auto lineWidth = juce::jmin (widest, static_cast<float> (static_cast<int> (2.0f * std::sqrt (textWidth * font.getHeight())) + 300));

    juce::AttributedString text;
    text.setJustification (juce::Justification::centred);
    text.append (message, font, findColour (juce::AlertWindow::textColourId));
    textLayout.createLayout (text, lineWidth);

    auto width = juce::jmax (350, static_cast<int> (std::ceil (textLayout.getWidth())) + 40);
    width = juce::jmin (width, static_cast<int> (widest));

    textHeight = message.isNotEmpty() ? static_cast<int> (std::ceil (textLayout.getHeight())) : 0;

    juce::Component* link = linkButton != nullptr ? static_cast<juce::Component*> (linkButton.get()) : pictureLink.get();
    const auto linkHeight = link != nullptr ? link->getHeight() : 30;
    const auto height = textHeight + linkHeight + 16;

    if (isVisible())
        setBounds (juce::Rectangle<int> (width, height).withCentre (getBounds().getCentre()));
    else
        setBounds (juce::Rectangle<int> (width, height).withCentre (area.getCentre()));

    textArea = { 10, 10, width - 20, height - 10 };

    if (link != nullptr)
        link->setBounds (0, textHeight + 16, width, linkHeight);
}

void ShutdownMessageAlertWindow::lookAndFeelChanged()
{
    juce::TopLevelWindow::lookAndFeelChanged();
    layOut();
}

void ShutdownMessageAlertWindow::resized()
{
    if (! layingOut)
        layOut();
}

void ShutdownMessageAlertWindow::finish()
{
    if (isCurrentlyModal (false))
        exitModalState (0);
}

void ShutdownMessageAlertWindow::buttonClicked (juce::Button*)
{
    core::openWebAddress (linkAddress);
    finish();
}

void ShutdownMessageAlertWindow::hyperlinkClicked (velqa::HyperlinkComponent*)
{
    finish();
}

bool ShutdownMessageAlertWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        finish();
        return true;
    }

    return false;
}

void ShutdownMessageAlertWindow::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::AlertWindow::backgroundColourId));
    g.setColour (findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (getLocalBounds(), 1);

    textLayout.draw (g, textArea.withHeight (textHeight).toFloat());
}

} // namespace brelvox
