#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vice
{

/** The toolkit's text colour for fields that draw their own text over the program's dark cells
    and pop-ups. */
inline const juce::Colour defaultTextColour { 0xffdcdcdc };

} // namespace vice
