#pragma once

#include "program/Program.h"
#include "program/TerminationSignals.h"
#include "program/QuitRequests.h"
#include "program/TranslatingTooltipWindow.h"
#include "program/UpdateNotifier.h"
#include "settings/SettingsListener.h"
#include "vice/Window.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace program
{

/** The framework application of the windowed program: opens the settings store, creates the
    control centre, the main window and the update check in the program's start-up order, and
    closes them in its shutdown order. The program decides every step it hands over to (see the
    Program hooks); this class keeps the order.

    One instance per user: single-instance hand-over happens before the framework starts
    (Program::runApplication), so JUCE is told that several instances are allowed and a second
    start never reaches initialise.

    Created by Program::runApplication and deleted by the framework when its main loop ends.
    Message thread only. */
class Program::MainWindowApplication : public Program::Application,
                                       public juce::JUCEApplication,
                                       public juce::AsyncUpdater
{
public:
    class Window;

    explicit MainWindowApplication (Program& program);

    /** Cancels a pending quit. */
    ~MainWindowApplication() override;

    //==============================================================================
    /** The start-up, in this order: the splash screen; the controller-mapping folder; the
        migration of a former version's preferences; the settings store and its upgrade (written
        at once when an existing file changed); the pre-window initialisation; the control
        centre; the program's settings provider, then every other declaration; the first load
        phase; "launchCount" + 1; the maximum window size from the displays; the main window
        (whose construction builds the user interface); the second load phase and a
        notification of every setting; the splash screen goes; the window is shown; the first-run
        defaults when there was no settings file; the video plug-in state; the update check. */
    void initialise (const juce::String& commandLine) override;

    /** Nothing when the start-up did not finish. Otherwise: the window is deleted (its content
        detached first); the update check is stopped (1000 ms) and deleted; the version is
        stamped into the settings, which are written; the program's teardown; the settings store
        is deleted, then the control centre. */
    void shutdown() override;

    const juce::String getApplicationName() override;

    /** Major, minor and build joined by points. */
    const juce::String getApplicationVersion() override;

    /** Always true: the program keeps its single instance itself (see above). */
    bool moreThanOneInstanceAllowed() override;

    /** Restores, shows and raises the main window, then hands the text to the program's
        openUri. A text that comes during the start-up is handed over at its end. */
    void anotherInstanceStarted (const juce::String& commandLine) override;

    /** The framework's quit request (from the system or the quit command): not forced. */
    void systemRequestedQuit() override;

    /** Asks the program; when it agrees, keeps the flag and quits asynchronously. A refused
        request changes nothing. A request during the start-up or a modal loop waits for its
        end (QuitRequests). */
    void systemRequestedQuit (bool force) override;

    void unhandledException (const std::exception*, const juce::String&, int) override {}

    bool isStarting() const override;

    /** Sets the main window's title; nothing without a window. */
    void setWindowTitle (const juce::String& title) override;

    /** Leaves the message loop after an accepted quit request. */
    void handleAsyncUpdate() override;

    //==============================================================================
    Window* getMainWindow() const noexcept { return mainWindow.get(); }
    UpdateNotifier* getUpdateNotifier() const noexcept { return updateNotifier.get(); }

    /** Whether the settings file existed when the store was opened (after a migration). */
    bool didSettingsFileExist() const noexcept { return settingsFileExisted; }

    /** The limits of the main window: the maximum becomes the largest display's size, but never
        less than the minimum (a display smaller than the minimum would otherwise invert them). */
    static void fitMaximumToDisplays (WindowDefaults& defaults, juce::Rectangle<int> largestDisplay);

private:
    std::unique_ptr<Window> mainWindow;
    std::unique_ptr<UpdateNotifier> updateNotifier;
    juce::Component::SafePointer<juce::Component> splashScreen;
    bool settingsFileExisted = false;
    bool started = false;
    std::unique_ptr<TerminationRequestWatcher> terminationWatcher;
    juce::StringArray textsDuringStartUp;
    QuitRequests quitRequests;

    JUCE_DECLARE_NON_COPYABLE (MainWindowApplication)
};

//==============================================================================
/** The program's main window: shows the component of the program's user-interface
    initialisation and keeps its bounds, full-screen state and kiosk mode in the program's
    settings ("mainWindowPosition", "mainWindowSize", "mainWindowMaximized",
    "mainWindowKioskMode").

    Construction (all inside the start-up): a document window with the program's window title,
    the minimum size, the main component (through Program::createMainComponent), the resize
    limits of the window defaults, the keyboard mapping's key listener, the stored bounds
    (clamped to the limits), full screen when "mainWindowMaximized" is on (the window then
    covers the work area of its screen, with or without a window manager) and kiosk mode when
    "mainWindowKioskMode" is on (a failed kiosk request turns that setting off).

    While the application is starting nothing is stored and setting changes are not followed;
    in kiosk mode bounds are not stored either. The close button asks the application to quit,
    not forced. The window keeps the program's one tooltip window, so every tooltip shown while
    it is open is translated.

    Needs the program's settings store while it exists. Message thread only. */
class Program::MainWindowApplication::Window : public vice::Window,
                                               public settings::SettingsListener
{
public:
    /** The kiosk controller may be given (a default one otherwise). */
    explicit Window (Program& program, std::unique_ptr<vice::KioskController> kioskController = nullptr);

    /** Stops listening to the settings and detaches the content, which the program owns. */
    ~Window() override;

    void closeButtonPressed() override;
    void moved() override;
    void resized() override;
    void settingChanged (settings::SettingsManager* manager, int key) override;

    /** Whether the user is dragging the window's title bar or one of its resize borders right
        now. A native title bar's moves belong to the window manager and are not seen. */
    bool isBeingMovedOrResized() const;

    /** The outer size (content plus frame) clamped to the resize limits. */
    juce::Rectangle<int> clampToLimits (juce::Rectangle<int> outerSize) const;

    brelvox::TranslatingTooltipWindow& getTooltipWindow() noexcept { return tooltips; }

private:
    bool isStarting() const;
    juce::BorderSize<int> getFrameBorders() const;
    void restoreBounds();
    /** Full screen on or off; on, the window first covers the work area of its display (the
        screen less panels), clamped to the resize limits, and leaving full screen later brings
        back the unmaximised bounds (the window's present ones when none are given). */
    void maximise (bool shouldBeMaximised, juce::Rectangle<int> unmaximisedBounds = {});

    /** Ctrl+Q: the close button. */
    struct QuitKey : juce::KeyListener
    {
        explicit QuitKey (Window& owner) : window (owner) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override;
        Window& window;
    };

    Program& program;
    WindowDefaults& defaults;
    QuitKey quitKey { *this };
    brelvox::TranslatingTooltipWindow tooltips;
    juce::Rectangle<int> boundsBeforeMaximising;
    bool coveringWorkArea = false;

    JUCE_DECLARE_NON_COPYABLE (Window)
};

//==============================================================================
/** The program without a window: the settings store and the pre-window initialisation only.
    Quits on a termination signal. Message thread only. */
class Program::InvisibleApplication : public Program::Application,
                                      public juce::JUCEApplication,
                                      public juce::AsyncUpdater
{
public:
    explicit InvisibleApplication (Program& program);
    ~InvisibleApplication() override;

    /** Opens the settings store, then runs the program's pre-window initialisation. */
    void initialise (const juce::String& commandLine) override;

    /** The program's teardown, then the settings store is deleted. */
    void shutdown() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;
    void systemRequestedQuit (bool force) override;
    void unhandledException (const std::exception*, const juce::String&, int) override {}
    bool isStarting() const override;
    void handleAsyncUpdate() override;

private:
    bool started = false;
    std::unique_ptr<TerminationRequestWatcher> terminationWatcher;
    QuitRequests quitRequests;

    JUCE_DECLARE_NON_COPYABLE (InvisibleApplication)
};

} // namespace program
