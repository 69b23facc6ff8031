#include "program/ui/HIDTutorialWindow.h"

#include "core/DesktopLauncher.h"
#include "program/Accessors.h"
#include "settings/PropertyValue.h"
#include "settings/SettingsFile.h"

#include <memory>

namespace brelvox
{

namespace
{
int openTutorials = 0;

void drawStep (juce::Graphics& g, int number, const juce::String& text, juce::Rectangle<int> area)
{
    const auto badge = area.removeFromLeft (28).withSizeKeepingCentre (24, 24).toFloat();
    g.setColour (juce::Colour (255, 147, 30));
    g.fillEllipse (badge);
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (15.0f, juce::Font::bold));
    g.drawText (juce::String (number), badge, juce::Justification::centred, false);

    g.setColour (juce::Colour (0xffe0e0e0));
    g.setFont (juce::Font (15.0f));
    g.drawFittedText (text, area.reduced (8, 0), juce::Justification::centredLeft, 2);
}
} // namespace

//==============================================================================
HIDTutorialWindow::Content::Content (settings::SettingsManager* settingsStore)
    : store (settingsStore), supportPage (supportPageAddress), picture (createPicture())
{
    setSize (picture.getWidth(), picture.getHeight());

    const auto shown = store != nullptr && store->hasProperty (showTutorialKey) && store->getProperty (showTutorialKey).isBool()
                           ? store->getProperty (showTutorialKey).getBool()
                           : true;
    toggle.setToggleState (shown, juce::dontSendNotification);
    toggle.addListener (this);
    addAndMakeVisible (toggle);

    download.setTooltip ({});
    download.setColour (juce::TextButton::buttonColourId, juce::Colour (255, 147, 30));
    download.addListener (this);
    addAndMakeVisible (download);
}

HIDTutorialWindow::Content::~Content()
{
    toggle.removeListener (this);
    download.removeListener (this);
}

void HIDTutorialWindow::Content::resized()
{
    download.setBounds (47, 236, 193, 24);
    toggle.setBounds (44, getHeight() - 36, 20, 20);
}

void HIDTutorialWindow::Content::paint (juce::Graphics& g)
{
    g.drawImageAt (picture, 0, 0);
}

void HIDTutorialWindow::Content::mouseDown (const juce::MouseEvent& event)
{
    if (getCaptionArea().contains (event.getPosition()))
    {
        toggle.setToggleState (! toggle.getToggleState(), juce::dontSendNotification);
        storeToggle();
    }
}

void HIDTutorialWindow::Content::buttonClicked (juce::Button* button)
{
    if (button == &toggle)
        storeToggle();
    else if (button == &download)
        core::openWebAddress (supportPage.toString (true));
}

void HIDTutorialWindow::Content::storeToggle()
{
    if (store != nullptr)
        store->setProperty (showTutorialKey, settings::PropertyValue (toggle.getToggleState()));
}

//==============================================================================
HIDTutorialWindow::HIDTutorialWindow (settings::SettingsManager* store)
    : juce::DocumentWindow (TRANS ("How to connect Pioneer CDJs?"), juce::Colours::black, juce::DocumentWindow::closeButton, true)
{
    ++openTutorials;
    setUsingNativeTitleBar (true);
    content = new Content (store != nullptr ? store : program::getSettingsManager());
    setContentOwned (content, false);
    setResizable (false, false);
    centreWithSize (Content::width, Content::height);
    setVisible (true);
}

HIDTutorialWindow::~HIDTutorialWindow()
{
    clearContentComponent();
    --openTutorials;
}

bool HIDTutorialWindow::isOpen() noexcept
{
    return openTutorials > 0;
}

void HIDTutorialWindow::show (settings::SettingsManager* store)
{
    if (isOpen())
        return;

    const auto window = std::make_unique<HIDTutorialWindow> (store);
    window->runModalLoop();
}

void HIDTutorialWindow::closeButtonPressed()
{
    if (isCurrentlyModal (false))
        exitModalState (0);

    setVisible (false);
}

juce::Image HIDTutorialWindow::createPicture()
{
    juce::Image image (juce::Image::RGB, Content::width, Content::height, true);
    juce::Graphics g (image);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff2a2d32), 0.0f, juce::Colour (0xff121316),
                                                       static_cast<float> (Content::height)));
    g.fillAll();

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (28.0f, juce::Font::bold));
    g.drawText ("How to connect Pioneer CDJs?", 44, 40, 744, 40, juce::Justification::centredLeft, false);

    drawStep (g, 1, "Connect each CDJ to this computer with a USB cable.", { 44, 120, 744, 40 });
    drawStep (g, 2, "Set each CDJ's USB mode to control this computer (HID).", { 44, 170, 744, 40 });
    drawStep (g, 3, "Pick the players as audio devices in the audio preferences.", { 44, 276, 744, 40 });
    drawStep (g, 4, "Load a track on a deck: the CDJ shows it and controls it.", { 44, 326, 744, 40 });

    g.setColour (juce::Colour (0xffb0b0b0));
    g.setFont (juce::Font (13.0f));
    g.drawText ("Drivers and firmware for the players:", 47, 210, 400, 20, juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (0xffe0e0e0));
    g.setFont (juce::Font (15.0f));
    g.drawText ("Always show this tutorial", HIDTutorialWindow::Content::getCaptionArea(), juce::Justification::centredLeft, false);
    return image;
}

} // namespace brelvox
