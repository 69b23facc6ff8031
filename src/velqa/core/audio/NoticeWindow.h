#pragma once

#include <juce_core/juce_core.h>

namespace velqa
{

/** Shows a warning the user must read but need not answer (a sound card lost, a recording that
    went on in a new file): a small window on top of the others with the text and an "OK"
    button. It is not modal, so the program plays on and a quit (the system's too) is never
    held up by it; it closes with its button, Return or Escape (it takes the keyboard as it
    shows), and goes at shutdown. One window per title: a second notice of a title still open
    replaces the text there. Without a message loop it shows nothing. Message thread. */
void showNotice (const juce::String& title, const juce::String& message);

} // namespace velqa
