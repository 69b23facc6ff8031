#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace maquillage
{

/** The modal dialogs that skin scripts open: a message box and an open-file dialog. Both run
    the toolkit's modal loop and return when the user closed them, so the message loop keeps
    dispatching meanwhile. The real one shows JUCE's windows; tests answer through their own
    set with setCurrent. Message thread only. */
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    /** An information message box with one button; returns when it is closed. */
    virtual void showMessage (const juce::String& title, const juce::String& message, const juce::String& buttonText);

    /** Tells the user something without waiting for them (the program goes on at once): what
        the skin engine refused or stopped of a skin, and why. */
    virtual void showNotice (const juce::String& title, const juce::String& message);

    /** The platform's open-file dialog (zenity or kdialog when installed, else JUCE's own),
        starting in the folder, offering the files that match the wildcard patterns: one
        existing file may be chosen, no folder. The chosen file, or juce::File() when the user
        cancelled. */
    virtual juce::File chooseFileToOpen (const juce::String& title, const juce::File& startFolder,
                                         const juce::String& patterns);

    /** The program's dialogs; the real ones unless a test put its own. */
    static Dialogs& getCurrent();

    /** Replaces the dialogs (not owned); null puts the real ones back. */
    static void setCurrent (Dialogs* dialogs) noexcept;
};

/** Traces what the skin engine refused or stopped of a skin and why, and tells the user through
    the current dialogs' notice the first time each kind of trouble is met (`told` keeps the
    kinds met so far; its owner decides when they count as new again). Message thread. */
void reportSkinTrouble (juce::StringArray& told, const juce::String& kind, const juce::String& message);

} // namespace maquillage
