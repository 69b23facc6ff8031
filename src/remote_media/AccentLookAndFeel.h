#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace remote_media
{

/** The look of a service's windows: light greys and white, the service's accent colour on
    focused outlines, its second colour on selections and progress. Message thread. */
class AccentLookAndFeel : public juce::LookAndFeel_V4
{
public:
    AccentLookAndFeel (juce::Colour accent, juce::Colour second);
    /** One colour for both roles. */
    explicit AccentLookAndFeel (juce::Colour accent);

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour, bool over, bool down) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool over, bool down) override;
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    /** A caret that blinks only in the focused field. */
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
};

/** The same with the accent colour on its buttons and white button texts (Connect, Ok). */
class StrongAccentLookAndFeel : public AccentLookAndFeel
{
public:
    StrongAccentLookAndFeel (juce::Colour accent, juce::Colour second);
};

} // namespace remote_media
