#pragma once

#include <juce_core/juce_core.h>

namespace core
{

/** Starting other programs and handing addresses and files to the desktop, without a shell.

    JUCE's own openers on Linux build a "/bin/sh -c" command line from the text, so a link or
    path from outside (an update answer, an online service, a track's file name) could run
    commands. Everything here passes its texts as separate arguments, and the checks below say
    which outside texts may be opened at all.

    Any thread; nothing here waits for the started program. */

/** True when the text begins with a scheme (a letter, then letters, digits, "+", "-" or ".")
    and ":" , the scheme is one of the given ones (compared without case), something follows
    the ":", and the whole text holds no blank or control character (a well-formed address
    carries them escaped). */
bool hasAllowedScheme (const juce::String& address, const juce::StringArray& schemes);

/** True for an "http:" or "https:" address that names a host ("//" and at least one more
    character that is not "/"). */
bool isWebAddress (const juce::String& address);

/** Starts the program arguments[0] (looked up in PATH) with the remaining arguments, as its
    own detached process: no shell, no inherited descriptors beyond the standard three, default
    signal handling, not a child that must be reaped. Returns false when the arguments are
    empty or the program could not be started. */
bool launchDetached (const juce::StringArray& arguments);

/** Hands the target to the desktop's opener (xdg-open) as one argument. Callers check outside
    texts first (hasAllowedScheme, isWebAddress). */
bool openWithDesktop (const juce::String& target);

/** Opens the address in the user's web browser when isWebAddress holds; otherwise does
    nothing. Answers whether the opener was started. */
bool openWebAddress (const juce::String& address);

} // namespace core
