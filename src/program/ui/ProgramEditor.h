#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace maquillage
{
class LayoutManager;
}

namespace brelvox
{

class BrelvoxProgram;

/** The main editor: the component the main window shows, holding the skin, toolbar, decks and
    collection. So far an empty component: its name is the program's main component name, and
    it keeps the flag that makes a second quit request wait for the first.

    Message thread only. Not copyable. */
class ProgramEditor : public juce::Component
{
public:
    /** The window may be null (an editor built without a window). Neither is owned. */
    ProgramEditor (BrelvoxProgram& program, juce::DocumentWindow* mainWindow);
    ~ProgramEditor() override;

    /** What the main window shows. */
    juce::Component* getComponent() noexcept { return this; }

    /** Connects the collection panel to the controllers once they exist. */
    void connectCollectionPanel();

    /** A text handed to the running program from outside (a second start, an address of the
        program's own scheme): offered to the online services, then carried out as a command
        (UriCommandHandler), with the skin's layout manager running scripts. */
    void handleUri (const juce::String& text);

    /** The skin's layout manager; null while no skin is loaded. */
    maquillage::LayoutManager* getLayoutManager() const noexcept { return layoutManager; }

    bool isQuitInProgress() const noexcept { return quitInProgress; }
    void setQuitInProgress (bool inProgress) noexcept { quitInProgress = inProgress; }

private:
    BrelvoxProgram& program;
    juce::DocumentWindow* mainWindow;
    bool quitInProgress = false;
    maquillage::LayoutManager* layoutManager = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ProgramEditor)
};

} // namespace brelvox
