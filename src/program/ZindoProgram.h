#pragma once

#include "program/BrelvoxProgram.h"

/** The product: its web pages, its product code and its first-run audio routing, on top of
    the DJ program. The build class gives the name, the application id and the version. */
class ZindoProgram : public brelvox::BrelvoxProgram
{
public:
    ZindoProgram (const program::Version& version, const juce::String& name, const juce::String& applicationId);

    /** "ZINDO": the product code of the update check. */
    juce::String getUpperCaseName() const override;

    /** 1. */
    int getDefaultRoutingMode() const override;

    /** None: the product's build class supplies the window. */
    velqa::AboutWindow* createAboutWindow() override;

    /** None: the product's build class supplies the image. */
    juce::Image getSplashImage() const override;

    /** The product's ten presets (brelvox::addBuiltInAudioDevicePresets). */
    void getAudioDevicePresets (velqa::AudioDevicePresetList& presets) const override;

    /** The DJ program's 91 documents, then "Denon DN-S3700 Hybrid". */
    void getBuiltInControllerMappings (brelvox::ControllerMappingDocuments& documents) const override;
};
