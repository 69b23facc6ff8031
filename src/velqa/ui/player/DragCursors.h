#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

/** The program's two shared drag cursors: shown while something is dragged over a place that
    would refuse the drop, and over one that would take it. Both are the normal cursor until the
    deck views give them their images. Message thread only. */
inline juce::MouseCursor& dropRefusedCursor()
{
    static juce::MouseCursor cursor { juce::MouseCursor::NormalCursor };
    return cursor;
}

inline juce::MouseCursor& dropAllowedCursor()
{
    static juce::MouseCursor cursor { juce::MouseCursor::NormalCursor };
    return cursor;
}

} // namespace velqa
