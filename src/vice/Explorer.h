#pragma once

#include <juce_core/juce_core.h>

namespace vice
{

/** Whether something exists at the path (absolute, or relative to the working folder). With
    mustBeFile, only an existing item that is not a folder counts. Symbolic links are
    followed. An empty path never exists. Any thread; never fails otherwise. */
bool pathExists (const juce::String& path, bool mustBeFile);

/** Shows the item at the path in the desktop's file manager: the folder that contains it is
    opened. The opener (xdg-open) gets the folder as one argument, never through a shell, so
    quotes, ";" or "$(...)" in a name stay part of the name.

    False when nothing exists at the path or the opener could not be started. Any thread;
    does not wait for the file manager. */
bool revealInExplorer (const juce::String& path);

} // namespace vice
