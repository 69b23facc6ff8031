#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vice
{

/** The text caret of the program's look and feels: it blinks only while its owner has the keyboard
    focus. JUCE's own caret keeps its 380 ms blink timer running in every text field, focused or not,
    so that a page of a dozen fields wakes the message thread dozens of times a second while nothing
    changes. A text editor moves its caret when it gains or loses the focus, which starts or stops the
    blink here.

    Message thread only. Not copyable. */
class FocusedCaret : public juce::CaretComponent
{
public:
    /** keyFocusOwner: the component whose focus the caret follows; nullptr shows it always. */
    explicit FocusedCaret (juce::Component* keyFocusOwner);
    ~FocusedCaret() override;

    void setCaretPosition (const juce::Rectangle<int>& characterArea) override;

    /** Whether the blink timer runs. */
    bool isBlinking() const;

private:
    struct Blink : juce::Timer
    {
        explicit Blink (FocusedCaret& c) : caret (c) {}
        void timerCallback() override;
        FocusedCaret& caret;
    };

    bool ownerHasFocus() const;
    bool shouldBeShown() const;

    juce::Component* owner;
    Blink blink { *this };

    JUCE_DECLARE_NON_COPYABLE (FocusedCaret)
};

} // namespace vice
