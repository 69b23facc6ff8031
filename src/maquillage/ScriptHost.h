#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace maquillage
{

class LayoutManager;

/** What the skin's components need of the one script host of the program: running a script
    text and handing it key presses. The program's host is reached through getCurrent; null
    while there is none, and then scripts give empty results. Message thread only. */
class ScriptHost
{
public:
    virtual ~ScriptHost() = default;

    /** Runs the text now (delay 0) or schedules it. Answers 0 on success (or the timeout's id
        when scheduled) and -1 when the text failed or could not run; result receives the
        script's result text, empty on failure. */
    virtual int executeSnippet (const juce::String& text, juce::String& result, int delayMs) = 0;

    /** A key press seen by a component of the skin; false lets the key go on to others. */
    virtual bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) = 0;

    /** The layout manager the scripts work on, and the command manager of its own window (null
        when it has none). The manager tells the host as it is initialised. */
    virtual void setLayoutManager (LayoutManager* manager, juce::ApplicationCommandManager* commands);
    LayoutManager* getLayoutManager() const noexcept { return layoutManager; }
    juce::ApplicationCommandManager* getCommandManager() const noexcept { return commandManager; }

    /** Shows the case of the switch: the layout manager's switchCase. */
    virtual void switchCase (const juce::String& switchId, const juce::String& caseId);

    static ScriptHost* getCurrent() noexcept;
    static void setCurrent (ScriptHost* host) noexcept;

private:
    LayoutManager* layoutManager = nullptr;
    juce::ApplicationCommandManager* commandManager = nullptr;
};

/** The text made safe to stand between single or double quotes of a script string literal:
    backslashes, both quotes, line ends and other control characters and the script's two
    Unicode line separators are written as escapes, so no text can end the literal early. */
juce::String escapeQuotes (const juce::String& text);

/** The script call "function('argument');" with the argument escaped. */
juce::String quotedCall (const juce::String& function, const juce::String& argument);

/** Runs the call of function with argument through the program's host, now. The result text,
    empty when the function text is empty, there is no host or the call failed. */
juce::String runQuotedCall (const juce::String& function, const juce::String& argument);

/** The script call "function(['first', 'second']);": the texts as one array argument, each
    escaped, so that a list (dropped file paths) reaches the script as a list whatever
    characters its items hold. */
juce::String quotedListCall (const juce::String& function, const juce::StringArray& items);

/** runQuotedCall with the items as one array argument (quotedListCall). */
juce::String runQuotedListCall (const juce::String& function, const juce::StringArray& items);

} // namespace maquillage
