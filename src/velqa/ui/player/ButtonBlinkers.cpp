#include "velqa/ui/player/ButtonBlinkers.h"

#include <cmath>

namespace velqa
{

void ButtonFlasher::flash()
{
    if (button == nullptr)
        return;

    button->setToggleState (true, juce::dontSendNotification);
    lastFlashMs = juce::Time::getMillisecondCounterHiRes();
    startTimer (period);
}

void ButtonFlasher::timerCallback()
{
    // The framework's timers may call back a little early: the light stays for the whole
    // period after the last flash.
    const double left = period - (juce::Time::getMillisecondCounterHiRes() - lastFlashMs);

    if (left >= 1.0)
    {
        startTimer (static_cast<int> (std::ceil (left)));
        return;
    }

    stopTimer();

    if (button != nullptr)
        button->setToggleState (false, juce::dontSendNotification);
}

void BlinkingButton::blink (bool lit)
{
    if (button != nullptr)
        button->setToggleState (lit, juce::dontSendNotification);
}

} // namespace velqa
