#pragma once

#include "pipes/ConnectionPort.h"
#include "stuff/Uri.h"

/** An address port's text is the address's text form; any text reads as an address. */
template <>
struct pipes::PortText<stuff::Uri>
{
    static bool write (const stuff::Uri& value, juce::String& text)
    {
        text = value.toString();
        return true;
    }

    static bool read (const juce::String& text, stuff::Uri& value)
    {
        value = stuff::Uri (text);
        return true;
    }
};

namespace stuff
{

/** The port family of addresses (the current and the previous one). */
using UriPort = pipes::ConnectionPort<Uri>;

} // namespace stuff
