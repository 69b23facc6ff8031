#include "mapping/Pin.h"

namespace mapping
{

juce::String describe (const StringPin& pin)
{
    return pin.getName() + "=" + pin.getValue();
}

juce::String describe (const LogicPin& pin)
{
    return pin.getName() + "=" + (pin.getValue() ? "true" : "false");
}

} // namespace mapping
