#include "program/ZindoProgram.h"

#include "program/BuiltInAudioDevicePresets.h"

ZindoProgram::ZindoProgram (const program::Version& version, const juce::String& name, const juce::String& applicationId)
    : brelvox::BrelvoxProgram (name, applicationId, version,
                               juce::URL ("https://www.brelvox.com/products/zindo"),
                               juce::URL ("https://www.brelvox.com/products/zindo/controllers"))
{
}

juce::String ZindoProgram::getUpperCaseName() const
{
    return "ZINDO";
}

int ZindoProgram::getDefaultRoutingMode() const
{
    return 1;
}

velqa::AboutWindow* ZindoProgram::createAboutWindow()
{
    return nullptr;
}

juce::Image ZindoProgram::getSplashImage() const
{
    return {};
}

void ZindoProgram::getAudioDevicePresets (velqa::AudioDevicePresetList& presets) const
{
    brelvox::addBuiltInAudioDevicePresets (presets);
}

void ZindoProgram::getBuiltInControllerMappings (brelvox::ControllerMappingDocuments& documents) const
{
    brelvox::addZindoControllerMappings (documents);
}
