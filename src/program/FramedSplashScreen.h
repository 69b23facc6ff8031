#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

namespace brelvox
{

/** The splash screen of the start-up: the program's splash image in a thin frame, with the
    version and the build stage (the third and fourth of its texts) written over it in light
    grey, right-aligned in a box that starts 115 pixels from the top. Its component name is
    "SplashScreen".

    It shows itself when built (JUCE's splash screens do) and deletes itself once
    deleteAfterDelay's time has run out, or at a click when asked; JUCE's shutdown deletes it
    otherwise. Keep a Component::SafePointer, never a plain pointer. Message thread only. */
class FramedSplashScreen : public juce::SplashScreen    // which is also a juce::DeletedAtShutdown
{
public:
    static constexpr const char* componentName = "SplashScreen";

    FramedSplashScreen (const juce::String& companyShortName, const juce::String& programName,
                        const juce::String& versionText, const juce::String& stageText, const juce::Image& image);

    /** The colour of the texts drawn over the picture. */
    static constexpr juce::uint32 textColour = 0xffcccccc;

    /** The image shown under the texts: the splash image with its frame. */
    static juce::Image compose (const juce::Image& image);

    const juce::StringArray& getTexts() const noexcept { return texts; }

    /** The text drawn over the picture: the third text followed by the fourth. */
    juce::String getShownText() const { return texts[2] + texts[3]; }

    /** Where that text is drawn, centred, in a component of the width: the box of the text's
        width + 44 at the right edge, top 115, font height + 115 high. */
    static juce::Rectangle<int> getTextBox (int componentWidth, const juce::Font& font, const juce::String& text);

    void paint (juce::Graphics& g) override;

private:
    juce::StringArray texts;

    JUCE_DECLARE_NON_COPYABLE (FramedSplashScreen)
};

} // namespace brelvox
