#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace maquillage
{
class LayoutManager;
}

namespace settings
{
class SettingsManager;
}

namespace velqa
{
class DefaultMixerSkin;
class MixerComponent;
}

namespace brelvox
{

class BrelvoxProgram;
class CollectionListener;

/** The main editor: the component the main window shows, holding the skin, toolbar, decks and
    collection. So far a component without children: its name is the program's main component
    name; it holds the mixer panel, answers quit requests (asking the user when something still
    plays or runs) and prepares the controllers' outputs for the program's closing.

    Message thread only. Not copyable. */
class ProgramEditor : public juce::Component
{
public:
    /** The window may be null (an editor built without a window). Neither is owned. */
    ProgramEditor (BrelvoxProgram& program, juce::DocumentWindow* mainWindow);
    ~ProgramEditor() override;

    /** What the main window shows. */
    juce::Component* getComponent() noexcept { return this; }

    /** The program's settings store is replaced or closed while the editor stays. */
    void settingsStoreLeaving (settings::SettingsManager& store);

    /** Connects the collection panel to the controllers once they exist. */
    void connectCollectionPanel();

    /** A text handed to the running program from outside (a second start, an address of the
        program's own scheme): offered to the online services, then carried out as a command
        (UriCommandHandler), with the skin's layout manager running scripts. */
    void handleUri (const juce::String& text);

    /** The skin's layout manager; null while no skin is loaded. */
    maquillage::LayoutManager* getLayoutManager() const noexcept { return layoutManager; }

    /** A quit request, forwarded by the program: true when the program may quit. Refused while
        another request is being handled (its question open, say). Unless forced, the user is
        asked when "Security Mode" is on, a deck or sampler pad plays or a background task runs;
        "No" refuses. Once agreed, the collection is exported when the user asked for that,
        the video plug-ins stop, the preview and every deck eject their tracks, the engine's
        audio callback is removed and the plug-ins are unloaded. */
    bool requestQuit (bool force);

    /** Before the editor is deleted: hides the skin, turns the video plug-in manager off, and
        resets the controls the controllers light up (deck and sampler panels, the mixer's
        meters and clip lights), so that no light stays on after the program ends. */
    void prepareForClosing();

    /** Asks the user whether to quit: true for "Yes". */
    using QuitQuestion = std::function<bool (const juce::String& title, const juce::String& message)>;

    /** Replaces the question requestQuit asks through, by default a modal alert window with the
        warning icon, "Yes" on Return and "No" on Escape; an empty function restores that.
        Tests answer from a script. */
    static void setQuitQuestion (QuitQuestion question);

    /** The question's message for the telltale's "kind;status" lines: a count per kind of
        task, kinds in sorted order, artwork retrievals left out (they stop silently); empty
        when no other kind runs. */
    static juce::String describeRunningTasks (const juce::StringArray& taskLines);

    /** The title of the question: "Quit <program name>?", translated. */
    static juce::String getQuitTitle();

    /** Keeps the background work with the collection on the program's collection input. */
    CollectionListener& getCollectionListener() noexcept { return *collectionListener; }

    /** The desk's mixer panel. */
    velqa::MixerComponent& getMixerPanel() noexcept { return *mixerPanel; }

    bool isQuitInProgress() const noexcept { return quitInProgress; }
    void setQuitInProgress (bool inProgress) noexcept { quitInProgress = inProgress; }

private:
    /** Makes the desk's data-source registrar first and deletes it last, after every view that
        listens to its sources. */
    struct DeskDataSources
    {
        DeskDataSources();
        ~DeskDataSources();
    };

    DeskDataSources deskDataSources;
    BrelvoxProgram& program;
    juce::DocumentWindow* mainWindow;
    bool quitInProgress = false;
    maquillage::LayoutManager* layoutManager = nullptr;
    std::unique_ptr<velqa::DefaultMixerSkin> mixerSkin;
    std::unique_ptr<velqa::MixerComponent> mixerPanel;
    std::unique_ptr<CollectionListener> collectionListener;

    JUCE_DECLARE_NON_COPYABLE (ProgramEditor)
};

} // namespace brelvox
