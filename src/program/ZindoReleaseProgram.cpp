#include "program/ZindoReleaseProgram.h"

#include "program/BrelvoxAboutWindow.h"
#include "program/CommandLineArguments.h"
#include "program/ReleaseIdentity.h"

#include <juce_graphics/juce_graphics.h>

ZindoReleaseProgram::ZindoReleaseProgram()
    : ZindoProgram (program::Version (program::release::major, program::release::minor, program::release::build, program::release::stage),
                    program::release::name, applicationId)
{
}

juce::Image ZindoReleaseProgram::getSplashImage() const
{
    constexpr int width = 480;
    constexpr int height = 270;

    juce::Image image (juce::Image::RGB, width, height, false);
    juce::Graphics g (image);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1b2838), 0.0f, 0.0f,
                                             juce::Colour (0xff0b0f14), 0.0f, static_cast<float> (height), false));
    g.fillAll();

    g.setColour (juce::Colour (0xffe8a33d));
    g.fillRect (40, 150, 120, 4);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (64.0f, juce::Font::bold));
    g.drawText (getUpperCaseName(), 36, 80, width - 72, 70, juce::Justification::bottomLeft, false);

    return image;
}

velqa::AboutWindow* ZindoReleaseProgram::createAboutWindow()
{
    return brelvox::createZindoReleaseAboutWindow();
}

int zindoMain (int argc, const char* const* argv)
{
    const auto arguments = program::getCommandLineArguments (argc, argv);

    ZindoReleaseProgram zindo;
    return zindo.run (arguments);
}
