#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vmod::pictures
{

/** The collection look's vector pictures: our own SVG texts, turned into drawables on request.
    Every call parses anew and hands the caller a drawable of its own; null only when a text
    cannot be parsed (a program fault). Message thread only. */

/** A track quality's icon, 16 x 16: level 1 a grey rounded square with a question mark,
    levels 2 to 7 a face going from a frowning red to a broadly smiling green. Null for any
    other level. */
std::unique_ptr<juce::Drawable> createQualityIcon (int level);

/** The square icons of the smart-playlist editor and the sliders' buttons, 32 x 32: a thin
    rounded frame around a grey mark, the frame lit from inside when hovered. */
enum class FrameMark
{
    add,
    clear,
    minus
};
std::unique_ptr<juce::Drawable> createFrameIcon (FrameMark mark, bool hovered);

/** The minus icon with the mark in the given colour, the frame filled with the given colour
    when hovered (the criterion rows' remove button, which follows the look's colours). */
std::unique_ptr<juce::Drawable> createMinusIcon (juce::Colour mark, juce::Colour hoverFill, bool hovered);

/** The validate face, 64 x 32: a wide frame with the letters O and K. */
std::unique_ptr<juce::Drawable> createValidateFace (bool hovered);

/** The faces of the automatic playback's buttons. The off faces are dark with a light glyph,
    the on faces light with a dark glyph. */
enum class AutoplayFace
{
    normal,
    over,
    down
};

/** The face of an automatic-playback button by its name ("Autoplay-Play", "Autoplay-Target",
    "Autoplay-Prev", "Autoplay-Next", "Autoplay-Repeat", "Autoplay-Shuffle", "Autoplay-Sync");
    64 x 32, except the target's 24 x 32, which matches its narrow place in the bar. Null for
    any other name. */
std::unique_ptr<juce::Drawable> createAutoplayFace (const juce::String& name, AutoplayFace face, bool on);

} // namespace vmod::pictures
