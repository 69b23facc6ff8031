#include "program/BrelvoxAboutWindow.h"

#include "program/Accessors.h"

namespace brelvox
{

BrelvoxAboutWindow::BrelvoxAboutWindow (const juce::Image& windowPicture, const juce::URL& downloads)
    : velqa::AboutWindow (windowPicture),
      downloadsPage (downloads),
      content (std::make_unique<AboutComponent> (AboutComponent::createAboutText (program::getFullName()),
                                                 AboutComponent::createVersionLine (program::getVersion()),
                                                 AboutComponent::createLinkPicture()))
{
    setContentComponent (content.get());
    content->setVisible (true);
}

BrelvoxAboutWindow::~BrelvoxAboutWindow()
{
    setContentComponent (nullptr);
}

BrelvoxAboutWindow* createBrelvoxAboutWindow()
{
    return new BrelvoxAboutWindow ({}, juce::URL ("https://www.brelvox.com/downloads"));
}

BrelvoxAboutWindow* createZindoReleaseAboutWindow()
{
    return new BrelvoxAboutWindow (createProductPicture (program::getProgramName()),
                                   juce::URL ("https://www.brelvox.com/downloads/zindo"));
}

juce::Image createProductPicture (const juce::String& productName)
{
    constexpr int size = 420;
    juce::Image picture (juce::Image::RGB, size, size, false);
    juce::Graphics g (picture);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff2a2d33), 0.0f, juce::Colour (0xff050607),
                                                       static_cast<float> (size)));
    g.fillAll();

    // Below the credits (which end at 310) the band is the product's.
    const juce::Rectangle<int> band (0, 320, size, 100);
    g.setColour (juce::Colour (0xffff7a1a));
    g.fillRect (band.getX() + 40, band.getY() + 8, size - 80, 2);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (46.0f, juce::Font::bold));
    g.drawText (productName.toUpperCase(), band.withTrimmedTop (14), juce::Justification::centred, true);

    g.setColour (juce::Colours::lightgrey);
    g.drawRect (picture.getBounds(), 1);
    return picture;
}

} // namespace brelvox
