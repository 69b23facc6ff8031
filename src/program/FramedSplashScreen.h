#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

namespace brelvox
{

/** The splash screen of the start-up: the program's splash image in a thin frame, with the
    company, the program name, the version and the build stage written along its foot. Its
    component name is "SplashScreen".

    It shows itself when built (JUCE's splash screens do) and deletes itself once
    deleteAfterDelay's time has run out, or at a click when asked; JUCE's shutdown deletes it
    otherwise. Keep a Component::SafePointer, never a plain pointer. Message thread only. */
class FramedSplashScreen : public juce::SplashScreen    // which is also a juce::DeletedAtShutdown
{
public:
    static constexpr const char* componentName = "SplashScreen";

    FramedSplashScreen (const juce::String& companyShortName, const juce::String& programName,
                        const juce::String& versionText, const juce::String& stageText, const juce::Image& image);

    /** The image shown: the splash image with the frame and the texts. */
    static juce::Image compose (const juce::Image& image, const juce::StringArray& texts);

    const juce::StringArray& getTexts() const noexcept { return texts; }

private:
    juce::StringArray texts;

    JUCE_DECLARE_NON_COPYABLE (FramedSplashScreen)
};

} // namespace brelvox
