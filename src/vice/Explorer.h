#pragma once

#include <juce_core/juce_core.h>

namespace vice
{

/** Whether something exists at the path (absolute, or relative to the working folder). With
    mustBeFile, only an existing item that is not a folder counts. Symbolic links are
    followed. An empty path never exists. Any thread; never fails otherwise. */
bool pathExists (const juce::String& path, bool mustBeFile);

/** Shows the file in the desktop's file manager, selected (the FileManager1 D-Bus service
    through gdbus), or opens the folder that holds it (xdg-open) when no file manager answers.
    The path always travels as one argument of a program started without a shell, so quotes,
    ";" or "$(...)" in a name stay part of the name.

    False when the file does not exist or neither program could be started. Any thread; waits
    at most two seconds for the D-Bus answer, never for the file manager. */
bool revealInFileBrowser (const juce::File& file);

} // namespace vice
