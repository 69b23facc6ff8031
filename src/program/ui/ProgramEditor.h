#pragma once

#include "control/Controlled.h"
#include "program/ActivityWatcher.h"
#include "settings/SettingsListener.h"
#include "vice/DragTrailCleaner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace maquillage
{
class LayoutManager;
}

namespace settings
{
class SettingsManager;
}

namespace vice
{
class KioskController;
}

namespace velqa
{
class MixerComponent;
class SessionComponent;
class WebCollection;
class VelqaLookAndFeel;
}

namespace vmod
{
class CollectionComponent;
}

namespace brelvox
{

class ActivityWatcher;
class BrelvoxMenuBar;
class BrelvoxProgram;
class CollectionListener;
class PreferencesWindow;
class RecorderCollectionLink;
class ToolDock;
class Toolbar;

/** The main editor: the component the main window shows. It builds the desk around the skin
    (desk data sources, look and feel, the session desk, the toolbar, the tool dock and the
    collection panel), registers the program's own components with the skin layout manager,
    loads the built-in skin into itself and then answers the application commands of the
    menus, the keyboard and the controllers. It also reacts to a few program settings
    (tooltips, language, "Sync Link", lines C and D), watches deck activity for the recorder
    and answers quit requests.

    An editor built without a window (tests of the quit) loads no skin and leaves the
    program-wide singletons in place at its end; an editor built while
    the session's decks already exist (made by the caller) uses them and builds no desk.

    Message thread only. Not copyable. */
class ProgramEditor : public juce::Component,
                      public juce::ChangeListener,
                      public juce::FileDragAndDropTarget,
                      public control::Controlled,
                      public settings::SettingsListener
{
public:
    // The commands' ids.
    enum CommandIds : juce::CommandID
    {
        importFile = 0x20010,
        importDirectory = 0x20011,
        importPlaylist = 0x20012,
        importXmlCollection = 0x20013,
        exportXmlCollection = 0x20014,
        newCollection = 0x20020,
        openCollection = 0x20021,
        saveCollectionAs = 0x20022,
        optimizeCollection = 0x20024,
        resolveAllMissingTracks = 0x20025,
        backupCollection = 0x20026,
        restoreCollection = 0x20027,
        checkCollection = 0x20028,
        openRecentCollection = 0x20030,
        preferences = 0x20040,
        pluginPreferences = 0x20041,
        closePreferences = 0x20042,
        showVeridorozor = 0x20050,
        showFxs = 0x20051,
        expandCollapseCollection = 0x20052,
        toggleNumberOfDecks = 0x20053,
        enterDualDecksMode = 0x20054,
        enterQuadDecksMode = 0x20055,
        fullScreen = 0x20056,
        showABLocators = 0x20057,
        showCDLocators = 0x20058,
        showABCovers = 0x20059,
        showCDCovers = 0x2005A,
        switchSamplerPlayerC = 0x20060,
        switchSamplerPlayerD = 0x20061,
        downloadRemoteIphone = 0x20081,
        downloadRemoteIpad = 0x20082,
        about = 0x20083,
        userManual = 0x20084,
        midiManuals = 0x20085,
        rekordboxSyncTutorial = 0x20086,
        hidTutorial = 0x20087,
        reloadLayoutAndStyle = 0x20090,
        togglePlugin = 0x20099
    };

    // Settings the editor reads or follows.
    static constexpr int showTooltipsSetting = static_cast<int> (0xff020082);
    static constexpr int activateVideoSetting = static_cast<int> (0xff02007d);
    static constexpr int tooltipDelayMs = 700;

    /** The window may be null (an editor built without a window loads no skin); the kiosk
        controller may be null. None is owned. */
    ProgramEditor (BrelvoxProgram& program, juce::DocumentWindow* mainWindow, vice::KioskController* kioskController = nullptr);
    ~ProgramEditor() override;

    /** What the main window shows. */
    juce::Component* getComponent() noexcept { return this; }

    /** The program's settings store is replaced or closed while the editor stays. */
    void settingsStoreLeaving (settings::SettingsManager& store);

    /** Once the controllers exist: the collection panel's players, history and prepare list
        are connected to the desk, whose views then start. */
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

    /** Asks the user a yes/no question: true for "Yes". */
    using QuitQuestion = std::function<bool (const juce::String& title, const juce::String& message)>;

    /** Replaces the question requestQuit asks through, by default a modal alert window with the
        warning icon, "Yes" on Return and "No" on Escape; an empty function restores that.
        Tests answer from a script. */
    static void setQuitQuestion (QuitQuestion question);

    /** Replaces the question of the line switches (deck or sampler on lines C and D); an
        empty function restores the modal alert. */
    static void setLineSwitchQuestion (QuitQuestion question);

    /** The question's message for the telltale's "kind;status" lines: a count per kind of
        task, kinds in sorted order, artwork retrievals left out (they stop silently); empty
        when no other kind runs. */
    static juce::String describeRunningTasks (const juce::StringArray& taskLines);

    /** The title of the question: "Quit <program name>?", translated. */
    static juce::String getQuitTitle();

    /** Keeps the background work with the collection on the program's collection input. */
    CollectionListener& getCollectionListener() noexcept { return *collectionListener; }

    /** The desk's mixer panel; null without a desk. */
    velqa::MixerComponent* getMixerPanel() const noexcept;

    /** The session desk the editor built; null when it uses one made by its caller. */
    velqa::SessionComponent* getSessionDesk() const noexcept { return sessionDesk; }
    Toolbar* getToolbar() const noexcept { return toolbar.get(); }
    BrelvoxMenuBar* getMenuBar() const noexcept { return menuBar.get(); }
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }
    PreferencesWindow* getPreferencesWindow() const noexcept { return preferencesWindow; }
    juce::Component& getBodyComponent() noexcept;

    bool isQuitInProgress() const noexcept { return quitInProgress; }
    void setQuitInProgress (bool inProgress) noexcept { quitInProgress = inProgress; }

    /** The construction's and teardown's steps, as they ran (for the start-up's trace). */
    static const juce::StringArray& getStepLog();
    static void clearStepLog();

    /** What the activity watcher of the editors built from now on reads and tells, instead of
        the recorder and the session desk (tests answer it themselves); null restores those.
        Not owned; it must outlive those editors. */
    static void setActivityEnvironment (ActivityWatcher::Environment* environment);
    ActivityWatcher* getActivityWatcher() const noexcept { return activityWatcher.get(); }

    /** Called after each step is written to the log (tests watch the construction there, or
        make a step fail by throwing); an empty function removes it. */
    static void setStepHook (std::function<void (const juce::String& step)> hook);

    //==============================================================================================
    // Commands

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;
    using control::Controlled::perform;
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& invocation) override;

    /** The 44 declared commands, in the order their controls are registered. */
    static juce::Array<juce::CommandID> getDeclaredCommands();

    /** The command table's fixed part (short name, description, category, flags) without the
        state of the moment; any other id gets flag 8 only. */
    static void describeCommand (juce::CommandID commandId, juce::ApplicationCommandInfo& info);

    //==============================================================================================
    void settingChanged (settings::SettingsManager* manager, int key) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void resized() override;

    /** Files dragged in from the desktop reach the window's deepest drop target under the
        point even where that target lets the mouse through to what lies behind it (a deck's
        drop zone outside a drag inside the program), since the desktop's drag finds its target
        by the mouse's hit test. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** The showing file drop targets inside the editor whose bounds hold the point (editor
        coordinates), whatever their hit tests answer: the topmost and deepest first. */
    std::vector<juce::Component*> findFileDropTargetsAt (juce::Point<int> position);

    /** The first of those that wants the files; null when none does. */
    juce::FileDragAndDropTarget* findFileDropTargetAt (juce::Point<int> position, const juce::StringArray& files);

    /** Why nothing at the point takes the files: the reason of the first zone there that has
        one, or that nothing there takes files. */
    juce::String whyFilesAreRefusedAt (juce::Point<int> position, const juce::StringArray& files);

protected:
    void commandInfoFilled (juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;

private:
    struct DeskDataSources
    {
        DeskDataSources();
        ~DeskDataSources();
    };

    class Body;
    class ControlLog;
    class LayoutDump;
    class ShowWatcher;

    // The construction's steps, and the teardown, which also undoes a construction that throws.
    void build();
    void tearDown();
    void dumpLayoutSoon();
    /** The controllable chain's first link: the collection panel, or the editor without one. */
    control::Controllable* getChainHead() noexcept;
    void runScript (const juce::String& script);
    bool askSkin (const juce::String& condition);
    juce::String evaluate (const juce::String& script);
    int layoutFlags() const;
    void updateLayoutFlag (int bit);
    int readInt (int key) const;
    bool readBool (int key) const;
    void showPreferences (bool toggle, const juce::String& page);
    void forgetPreferencesWindow();
    /** The keyboard mapping's key listener, which the main window has too; null without one. */
    juce::KeyListener* getKeyboardListener();
    void switchLine (int line);
    void reloadSkin();
    void applyLookAndFeelToSkin();
    void createTooltipWindow();
    void openWebAddress (juce::CommandID commandId);
    void addActivityWatcher();
    void removeActivityWatcher();

    DeskDataSources deskDataSources;
    BrelvoxProgram& program;
    // The application may delete the window before the editor.
    juce::Component::SafePointer<juce::DocumentWindow> mainWindow;
    // The program's own editor (with a window) also deletes the program-wide singletons it uses.
    const bool programEditor;
    vice::KioskController* kioskController;
    bool quitInProgress = false;
    bool routingFlag = false;
    bool lineCShowsDeck = true, lineDShowsDeck = true;
    maquillage::LayoutManager* layoutManager = nullptr;
    std::unique_ptr<velqa::VelqaLookAndFeel> lookAndFeel;
    velqa::SessionComponent* sessionDesk = nullptr;
    std::unique_ptr<Toolbar> toolbar;
    std::unique_ptr<BrelvoxMenuBar> menuBar;
    std::unique_ptr<ToolDock> toolDock;
    std::unique_ptr<vmod::CollectionComponent> collectionPanel;
    std::unique_ptr<CollectionListener> collectionListener;
    std::unique_ptr<RecorderCollectionLink> recorderLink;
    // The tablet remote's browsing: its web server while a tablet is connected, and its deck
    // actions.
    std::unique_ptr<velqa::WebCollection> webCollection;
    std::unique_ptr<Body> body;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<velqa::VelqaLookAndFeel> tooltipLookAndFeel;
    PreferencesWindow* preferencesWindow = nullptr;
    juce::Component::SafePointer<juce::Component> aboutWindow;
    // Wipes what a drag's picture leaves behind on its ways, whatever was dragged.
    std::unique_ptr<vice::DragTrailWatcher> dragTrailWatcher;
    std::unique_ptr<ControlLog> controlLog;
    std::unique_ptr<LayoutDump> layoutDump;
    std::unique_ptr<ShowWatcher> showWatcher;
    std::unique_ptr<ActivityWatcher> activityWatcher;
    std::unique_ptr<ActivityWatcher::Environment> activityEnvironment;
    juce::Component* skinRoot = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ProgramEditor)
};

} // namespace brelvox
