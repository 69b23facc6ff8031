#include "Source.h"

namespace video
{

bool Source::openSource (const juce::String&, int)
{
    return true;
}

bool Source::activate (const juce::String&)
{
    return false;
}

bool Source::handleEvent (const juce::String&, double, double, double, double)
{
    return false;
}

bool Source::setSize (int width, int height)
{
    return setWidth (width) && setHeight (height);
}

bool Source::open (const juce::String& address, int parameter)
{
    uri = address;
    return openSource (address, parameter);
}

} // namespace video
