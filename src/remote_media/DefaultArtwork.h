#pragma once

#include <juce_graphics/juce_graphics.h>

namespace remote_media
{

/** The program's own artwork for uploads of tracks without a picture: a record seen from
    above, drawn once per size and kept. small: 60 by 60 (the details forms); otherwise 500 by
    500 (sent with uploads). Any thread. */
juce::Image getDefaultArtwork (bool small);

/** A square picture of the program's own: a record drawn at the size, with the label in the
    colour. Used for the default artwork and for the services' default logo and icons. */
juce::Image drawRecordPicture (int side, juce::Colour labelColour);

/** The picture of a user without an avatar (or whose avatar cannot be fetched): a head and
    shoulders in grey, drawn by the program, 30 by 30. Any thread. */
juce::Image getDefaultAvatar();

/** A service's badge of the program's own drawing: the accent colour, a small record and the
    service's name in white, at the size (the logo of its windows, its icons in lists). */
juce::Image drawServiceBadge (const juce::String& name, juce::Colour accent, int width, int height);

} // namespace remote_media
