#include "program/FramedSplashScreen.h"

namespace brelvox
{

FramedSplashScreen::FramedSplashScreen (const juce::String& companyShortName, const juce::String& programName,
                                        const juce::String& versionText, const juce::String& stageText,
                                        const juce::Image& image)
    : juce::SplashScreen (componentName, compose (image), true),
      texts (juce::StringArray (companyShortName, programName, versionText, stageText))
{
}

juce::Image FramedSplashScreen::compose (const juce::Image& image)
{
    juce::Image framed (juce::Image::ARGB, juce::jmax (1, image.getWidth()), juce::jmax (1, image.getHeight()), true);
    juce::Graphics g (framed);
    const auto area = framed.getBounds().toFloat();

    g.drawImage (image, area);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.drawRect (area, 2.0f);
    return framed;
}

juce::Rectangle<int> FramedSplashScreen::getTextBox (int componentWidth, const juce::Font& font, const juce::String& text)
{
    const auto width = font.getStringWidth (text) + 44;
    return { componentWidth - width, 115, width, juce::roundToInt (font.getHeight()) + 115 };
}

void FramedSplashScreen::paint (juce::Graphics& g)
{
    juce::SplashScreen::paint (g);

    const auto text = getShownText();
    g.setColour (juce::Colour (textColour));
    g.drawText (text, getTextBox (getWidth(), g.getCurrentFont(), text), juce::Justification::centred, false);
}

} // namespace brelvox
