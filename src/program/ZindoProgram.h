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
};
