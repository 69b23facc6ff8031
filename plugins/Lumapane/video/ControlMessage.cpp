#include "ControlMessage.h"

namespace video
{

ControlMessage::ControlMessage (int targetToUse, int kindToUse)
    : kind (kindToUse), target (targetToUse), argumentCount (0)
{
}

ControlMessage::ControlMessage (int targetToUse, int kindToUse, const juce::var& first)
    : kind (kindToUse), target (targetToUse), argumentCount (1), arguments { first, {}, {}, {} }
{
}

ControlMessage::ControlMessage (int targetToUse, int kindToUse, const juce::var& first, const juce::var& second)
    : kind (kindToUse), target (targetToUse), argumentCount (2), arguments { first, second, {}, {} }
{
}

ControlMessage::ControlMessage (int targetToUse, int kindToUse, const juce::var& first, const juce::var& second,
                                const juce::var& third)
    : kind (kindToUse), target (targetToUse), argumentCount (3), arguments { first, second, third, {} }
{
}

ControlMessage::ControlMessage (int targetToUse, int kindToUse, const juce::var& first, const juce::var& second,
                                const juce::var& third, const juce::var& fourth)
    : kind (kindToUse), target (targetToUse), argumentCount (4), arguments { first, second, third, fourth }
{
}

juce::var ControlMessage::getArgument (int number) const
{
    if (number < 1 || number > maxArguments)
        return {};

    return arguments[number - 1];
}

} // namespace video
