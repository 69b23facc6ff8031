#include "vice/Blinker.h"

#include "core/ProcessSingleton.h"

namespace vice
{

//==============================================================================
BlinkingElement::~BlinkingElement()
{
    stopBlinking();
}

bool BlinkingElement::isBlinkOn() const noexcept
{
    return blinker != nullptr && blinker->isLit();
}

void BlinkingElement::stopBlinking()
{
    if (blinker != nullptr)
        blinker->removeElement (this);
}

//==============================================================================
Blinker::Blinker (int intervalMs) : Refreshable ("Blinker"), interval (intervalMs) {}

Blinker::~Blinker()
{
    stopTimer();

    for (auto* element : elements)
        element->blinker = nullptr;

    elements.clear();
}

void Blinker::addElement (BlinkingElement* element)
{
    if (element == nullptr)
        return;

    // One blinker at a time: an element moved to another blinker leaves the first.
    if (element->blinker != nullptr && element->blinker != this)
        element->blinker->removeElement (element);

    elements.add (element);
    element->blinker = this;

    if (! isTimerRunning() && ! elements.isEmpty())
    {
        lit = true;
        requestRefresh();
        startTimer (interval);
    }
}

void Blinker::removeElement (BlinkingElement* element)
{
    if (element == nullptr)
        return;

    elements.removeValue (element);

    if (element->blinker == this)
        element->blinker = nullptr;

    if (elements.isEmpty())
        stopTimer();
}

void Blinker::timerCallback()
{
    lit = ! lit;
    requestRefresh();
}

void Blinker::refresh (double)
{
    // Last to first: an element may stop blinking from its blink.
    for (int i = elements.size(); --i >= 0;)
        if (i < elements.size())
            elements.getUnchecked (i)->blink (lit);
}

//==============================================================================
namespace
{
core::ProcessSingleton<SlowBlinker> slowInstance;
core::ProcessSingleton<FastBlinker> fastInstance;
core::ProcessSingleton<VeryFastBlinker> veryFastInstance;
} // namespace

SlowBlinker* SlowBlinker::getInstance() { return slowInstance.get ([] { return new SlowBlinker(); }); }
SlowBlinker::~SlowBlinker() { slowInstance.forget (this); }

FastBlinker* FastBlinker::getInstance() { return fastInstance.get ([] { return new FastBlinker(); }); }
FastBlinker::~FastBlinker() { fastInstance.forget (this); }

VeryFastBlinker* VeryFastBlinker::getInstance() { return veryFastInstance.get ([] { return new VeryFastBlinker(); }); }
VeryFastBlinker::~VeryFastBlinker() { veryFastInstance.forget (this); }

} // namespace vice
