#include "vice/FocusedCaret.h"

namespace vice
{

namespace
{
constexpr int blinkPeriodMs = 380;
}

FocusedCaret::FocusedCaret (juce::Component* keyFocusOwner) : juce::CaretComponent (keyFocusOwner), owner (keyFocusOwner)
{
}

FocusedCaret::~FocusedCaret() = default;

void FocusedCaret::setCaretPosition (const juce::Rectangle<int>& characterArea)
{
    // A move restarts the blink so that the caret shows at once where it went.
    if (ownerHasFocus())
        blink.startTimer (blinkPeriodMs);
    else
        blink.stopTimer();

    setVisible (shouldBeShown());
    setBounds (characterArea.withWidth (2));
}

bool FocusedCaret::isBlinking() const
{
    return blink.isTimerRunning();
}

bool FocusedCaret::ownerHasFocus() const
{
    return owner == nullptr || owner->hasKeyboardFocus (false);
}

bool FocusedCaret::shouldBeShown() const
{
    return ownerHasFocus() && (owner == nullptr || ! owner->isCurrentlyBlockedByAnotherModalComponent());
}

void FocusedCaret::Blink::timerCallback()
{
    // The focus may have gone without the owner moving the caret (the owner hidden or removed).
    if (! caret.ownerHasFocus())
    {
        stopTimer();
        caret.setVisible (false);
        return;
    }

    caret.setVisible (caret.shouldBeShown() && ! caret.isVisible());
}

} // namespace vice
