#pragma once

#include "program/ZindoProgram.h"

/** The released build of the product: Zindo 3.2.0. */
class ZindoReleaseProgram : public ZindoProgram
{
public:
    static constexpr const char* applicationId = "com.brelvox.zindo";

    ZindoReleaseProgram();

    /** The product's splash picture, drawn on each call. */
    juce::Image getSplashImage() const override;

    /** The about window with the product's picture and its own downloads page. */
    velqa::AboutWindow* createAboutWindow() override;
};

/** The process entry of the product: builds the program object, runs it with the process's
    arguments (see program::getCommandLineArguments) and destroys it; the run's result is the
    process's exit code. Call it from main, on the thread that is to become the message thread. */
int zindoMain (int argc, const char* const* argv);
