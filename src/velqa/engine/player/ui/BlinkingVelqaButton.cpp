#include "velqa/engine/player/ui/BlinkingVelqaButton.h"

namespace velqa
{

BlinkingVelqaButton::BlinkingVelqaButton (VelqaButton* buttonToBlink, int offStateToShow, int onStateToShow) noexcept
    : button (buttonToBlink), offState (offStateToShow), onState (onStateToShow)
{
}

BlinkingVelqaButton::~BlinkingVelqaButton()
{
    stopBlinking();
}

void BlinkingVelqaButton::setStates (int newOffState, int newOnState) noexcept
{
    offState = newOffState;
    onState = newOnState;
}

void BlinkingVelqaButton::setBlinkState (bool phase)
{
    if (button != nullptr)
        button->setState (phase ? onState : offState, false);
}

} // namespace velqa
