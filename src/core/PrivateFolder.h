#pragma once

#include <juce_core/juce_core.h>

namespace core
{

/** The user's private folder for the program's temporary files: "zindo" in the user's runtime
    folder (XDG_RUNTIME_DIR), or in the program's application-data folder when there is none.
    Made with mode 0700 when missing and tightened to it when looser; a path that is not a
    folder owned by the user (a link planted in its place, another user's folder) gives no file,
    so that nothing is ever written where someone else can read or swap it. Any thread. */
juce::File getPrivateTemporaryFolder();

/** A child of that folder for one use ("zindo-uploads", say), made and checked the same way;
    no file when either cannot be had. */
juce::File getPrivateTemporaryFolder (const juce::String& childName);

} // namespace core
