#include "velqa/ui/desk/ClickBoxes.h"

namespace velqa
{

//==============================================================================
NClickBox::NClickBox() : ComponentBox (0.0f)
{
    setInterceptsMouseClicks (true, false);
}

void NClickBox::childrenChanged()
{
    for (auto* child : getChildren())
        child->setInterceptsMouseClicks (false, false);
}

bool NClickBox::fillSlot (juce::Component* component, const juce::String& slotId)
{
    if (component != nullptr && findSlot (slotId) != nullptr)
        component->setInterceptsMouseClicks (false, false);

    return ComponentBox::fillSlot (component, slotId);
}

void NClickBox::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        showPrevious();
    else
        showNext();

    resized();
}

//==============================================================================
void ClickBox::showNext()
{
    if (++shownIndex >= getNumChildComponents())
        shownIndex = 0;
}

void ClickBox::showPrevious()
{
    if (--shownIndex < 0)
        shownIndex = getNumChildComponents() - 1;
}

void ClickBox::layOutChildren()
{
    for (auto* child : getChildren())
        child->setVisible (false);

    if (auto* shown = getChildComponent (shownIndex))
    {
        shown->setBounds (getLocalBounds());
        shown->setVisible (true);
    }
}

//==============================================================================
void OrClickBox::setStateAndBits (int newState)
{
    state = newState;
    visibleBits = juce::BigInteger (state);
}

void OrClickBox::setState (bool firstShown, bool secondShown)
{
    setStateAndBits (juce::jmin ((firstShown ? 1 : 0) + (secondShown ? 2 : 0), highestState));
    resized();
}

void OrClickBox::showNext()
{
    int next = state + 1 > highestState ? 0 : state + 1;

    if (next == 0)
        next = 1;

    setStateAndBits (next);
}

void OrClickBox::showPrevious()
{
    int previous = state - 1 < 0 ? highestState : state - 1;

    if (previous == 0)
        previous = highestState;

    setStateAndBits (previous);
}

void OrClickBox::layOutChildren()
{
    for (int i = 0; i < 2; ++i)
    {
        if (auto* child = getChildComponent (i))
        {
            child->setBounds (getLocalBounds());
            child->setVisible (bitCount >= i + 1 && visibleBits[i]);
        }
    }
}

//==============================================================================
void XorClickBox::showNext()
{
    int next = state;

    do
        next = next + 1 > highestState ? 0 : next + 1;
    while (next == 0 || next == 3);

    setStateAndBits (next);
}

void XorClickBox::showPrevious()
{
    int previous = state - 1 < 0 ? highestState : state - 1;

    while (previous == 0 || previous == 3)
        previous = previous == 0 ? highestState : 2;

    setStateAndBits (previous);
}

} // namespace velqa
