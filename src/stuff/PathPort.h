#pragma once

#include "pipes/ConnectionPort.h"
#include "stuff/Path.h"

/** A path port's text is the path's text form; a text that is no path is refused. */
template<> struct pipes::PortText<stuff::Path>
{
    static bool write (const stuff::Path& value, juce::String& text)
    {
        text = value.toString();
        return true;
    }

    static bool read (const juce::String& text, stuff::Path& value)
    {
        stuff::Path parsed;

        if (!parsed.parse (text))
            return false;

        value = parsed;
        return true;
    }
};

namespace stuff
{

/** The port family of node paths (the path a view shows its tree from, say). */
using PathPort = pipes::ConnectionPort<Path>;

} // namespace stuff
