#pragma once

#include <juce_core/juce_core.h>

namespace control
{
class AliasTranslator;
}

namespace maquillage
{

class GuiActionManager;

/** The program's skin document manager: loads the skin, owns its component tree and runs its
    scripts. So far it loads nothing: scripts are recorded instead of run, and there is no
    script host.

    The program uses one instance (getInstance); others may be made directly. Message thread
    only. Not copyable. */
class LayoutManager
{
public:
    /** The program's manager, created on first use under a lock of its own. Null while the
        calling thread is creating it, and for good once deleteInstance ran: a manager asked
        for during shutdown is not brought back. */
    static LayoutManager* getInstance();

    /** Deletes the program's manager, if any, clearing the pointer first. */
    static void deleteInstance();

    LayoutManager();
    ~LayoutManager();

    /** Runs the script through the script host, after the delay when there is one, and answers
        its result text. Without a host the script is only recorded, and the answer is empty. */
    juce::String executeScript (const juce::String& script, int delayMs = 0);

    /** The scripts handed to executeScript, oldest first. */
    const juce::StringArray& getExecutedScripts() const noexcept { return executedScripts; }

    /** Saves the data sources' states and the internal settings. */
    void saveSettings();

    /** Hides the layout before the window closes; the skin engine gives the three flags their
        meaning. */
    void hideLayout (bool, bool, bool);

    /** The translator through which skins name controls (not owned). */
    void setAliasRegistry (control::AliasTranslator* translator);

    /** The script host, which is also a key listener of the main window; null without one. */
    GuiActionManager* getGuiActionManager() const noexcept { return nullptr; }

private:
    juce::StringArray executedScripts;

    JUCE_DECLARE_NON_COPYABLE (LayoutManager)
};

} // namespace maquillage
