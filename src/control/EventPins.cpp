#include "control/EventPins.h"

namespace control
{

void ControlStatePin::setState (const ControlState& newState)
{
    state = newState;
    propagate();
}

bool ControlStatePin::isCompatibleWith (const mapping::ChipPin& other) const
{
    return dynamic_cast<const ControlStatePin*> (&other) != nullptr;
}

bool ControlStatePin::assignFrom (const mapping::ChipPin& source)
{
    const auto* other = dynamic_cast<const ControlStatePin*> (&source);

    if (other == nullptr)
        return false;

    setState (other->state);
    return true;
}

void KeyboardEventPin::setEvent (const KeyboardEvent& newEvent)
{
    event.setKeyPress (newEvent.getKeyPress());
    propagate();
}

bool KeyboardEventPin::isCompatibleWith (const mapping::ChipPin& other) const
{
    return dynamic_cast<const KeyboardEventPin*> (&other) != nullptr;
}

bool KeyboardEventPin::assignFrom (const mapping::ChipPin& source)
{
    const auto* other = dynamic_cast<const KeyboardEventPin*> (&source);

    if (other == nullptr)
        return false;

    setEvent (other->event);
    return true;
}

bool KeyboardEventPin::setFromText (const juce::String& text, bool propagateValue)
{
    event.setKeyPress (juce::KeyPress::createFromDescription (text));

    if (propagateValue)
        propagate();

    return event.isValid();
}

bool KeyboardEventPin::getText (juce::String& text) const
{
    text = event.getDescription (false);
    return true;
}

} // namespace control
