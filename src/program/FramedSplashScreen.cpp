#include "program/FramedSplashScreen.h"

namespace brelvox
{

namespace
{
juce::StringArray makeTexts (const juce::String& company, const juce::String& name, const juce::String& version,
                             const juce::String& stage)
{
    juce::StringArray texts { company, name, version, stage };
    return texts;
}
} // namespace

FramedSplashScreen::FramedSplashScreen (const juce::String& companyShortName, const juce::String& programName,
                                        const juce::String& versionText, const juce::String& stageText,
                                        const juce::Image& image)
    : juce::SplashScreen (componentName, compose (image, makeTexts (companyShortName, programName, versionText, stageText)), true),
      texts (makeTexts (companyShortName, programName, versionText, stageText))
{
}

juce::Image FramedSplashScreen::compose (const juce::Image& image, const juce::StringArray& texts)
{
    juce::Image framed (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    juce::Graphics g (framed);
    const auto area = framed.getBounds().toFloat();

    g.drawImage (image, area);

    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.drawRect (area, 2.0f);

    juce::StringArray shown;

    for (const auto& text : texts)
        if (text.isNotEmpty())
            shown.add (text);

    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.setFont (juce::Font (13.0f));
    g.drawText (shown.joinIntoString ("  "), area.reduced (12.0f, 8.0f), juce::Justification::bottomRight, true);

    return framed;
}

} // namespace brelvox
