#include "program/MainWindowApplication.h"
#include "program/QuitWake.h"
#include "core/ProgramFile.h"

#include "control/ControlCenter.h"
#include "control/ControllerFactory.h"
#include "core/DisplaySession.h"
#include "program/ProgramSettingsProvider.h"
#include "program/SingleInstance.h"
#include "program/TerminationSignals.h"
#include "settings/IntPairPropertyValue.h"
#include "settings/SettingsFile.h"
#include "trace/Traces.h"
#include "velqa/ui/settings/KeyboardControllerMapping.h"
#include "velqa/ui/widgets/RefreshManager.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace program
{

namespace
{
using settings::PropertyValue;
using Keys = ProgramSettingsProvider;

// What the framework's application factory builds; set by runApplication for the duration of
// the framework's entry, which calls the factory once.
Program* programToRun = nullptr;
Program::ApplicationMode modeToRun = Program::windowedMode;

// The single-instance guard of the run, while it holds the lock.
SingleInstance* runningInstance = nullptr;

juce::JUCEApplicationBase* createApplication()
{
    jassert (programToRun != nullptr);

    if (modeToRun == Program::invisibleMode)
        return new Program::InvisibleApplication (*programToRun);

    return new Program::MainWindowApplication (*programToRun);
}

/** A second start's text reaches the application on the message thread. */
void startInstanceListener()
{
    if (runningInstance != nullptr)
        runningInstance->startListening ([] (const juce::String& text) {
            if (auto* application = juce::JUCEApplicationBase::getInstance())
                application->anotherInstanceStarted (text);
        });
}

void stopInstanceListener()
{
    if (runningInstance != nullptr)
        runningInstance->stopListening();
}

/** One line on standard error and in the trace: what went wrong with the user's settings. */
void reportSettingsProblem (const juce::String& problem)
{
    const auto* program = Program::getInstance();
    const auto line = (program != nullptr ? program->getName() : juce::String ("Zindo")) + ": " + problem;
    std::fputs ((line + "\n").toRawUTF8(), stderr);
    std::fflush (stderr);
    trace::trace (trace::here(), line);
}

/** Says once that a damaged settings file was set aside, and where. */
void reportDamagedSettings (const settings::SettingsFile& settings)
{
    const auto& copy = settings.getCorruptCopy();

    if (! copy.existsAsFile())
        return;

    reportSettingsProblem ("the settings file " + settings.getFile().getFullPathName().quoted()
                           + " was damaged; it was kept as " + copy.getFullPathName().quoted() + ", "
                           + juce::String (settings.getRecoveredEntryCount())
                           + " of its entries were recovered and the others start from their defaults");
}

/** Why the settings file cannot be written, when the system can tell. */
juce::String describeUnwritable (const juce::File& file)
{
    if (file.isDirectory())
        return "a folder has its name";

    const auto folder = file.getParentDirectory();

    if (! folder.isDirectory())
        return "its folder does not exist";

    if (::access (folder.getFullPathName().toRawUTF8(), W_OK) != 0)
        return std::strerror (errno);

    return "the disk refused the write (full?)";
}

/** One line on standard error, and the exit code of a start that could not run. */
int reportStartFailure (const juce::String& problem)
{
    const auto* program = Program::getInstance();
    const auto line = (program != nullptr ? program->getName() : juce::String ("Zindo")) + ": " + problem + "\n";
    std::fputs (line.toRawUTF8(), stderr);
    std::fflush (stderr);
    return 1;
}

juce::File getExecutableFolder (const juce::StringArray& arguments)
{
    const auto& path = arguments[0];

    // A bare name was found through PATH, not in the working folder.
    if (path.isEmpty() || ! path.containsChar ('/'))
        return core::getProgramFile().getParentDirectory();

    return juce::File::getCurrentWorkingDirectory().getChildFile (path).getParentDirectory();
}
} // namespace

//==============================================================================
int Program::runApplication (ApplicationMode mode)
{
    handleTerminationSignals();

    std::unique_ptr<SingleInstance> instance;

    if (isSingleInstance())
    {
        // The lock lies beside the settings it protects, so every start of this user finds it
        // whatever its environment says.
        instance = std::make_unique<SingleInstance> (getName(), getSettingsFile().getParentDirectory());
        auto outcome = instance->acquire();

        if (outcome == SingleInstance::Outcome::alreadyRunning)
        {
            if (instance->sendToRunningInstance (SingleInstance::joinCommandLine (arguments)))
                return 0;

            const auto handOverProblem = instance->getProblem();

            // The owner may have ended meanwhile: then this start is the first one.
            outcome = instance->acquire();

            if (outcome == SingleInstance::Outcome::alreadyRunning)
                return reportStartFailure (handOverProblem);
        }

        if (outcome == SingleInstance::Outcome::refused)
            return reportStartFailure (instance->getProblem());
    }

    // Only a start that will open a window needs the display: a hand-over never does.
    if (mode == windowedMode && ! core::openDisplaySession())
    {
        const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
        return reportStartFailure ("cannot open the X display"
                                   + (display.isNotEmpty() ? " " + display.quoted() : juce::String (" (DISPLAY is not set)"))
                                   + "; start it on a desktop or under xvfb-run");
    }

    programToRun = this;
    modeToRun = mode;
    runningInstance = instance.get();
    const auto previousFactory = std::exchange (juce::JUCEApplicationBase::createInstance, &createApplication);

    const auto executableFolder = getExecutableFolder (arguments);

    if (executableFolder.isDirectory())
        executableFolder.setAsCurrentWorkingDirectory();

    std::vector<std::string> texts;
    texts.push_back (getName().toStdString());

    for (int i = 1; i < arguments.size(); ++i)
        texts.push_back (arguments[i].toStdString());

    std::vector<const char*> argv;

    for (const auto& text : texts)
        argv.push_back (text.c_str());

    argv.push_back (nullptr);

    const int result = juce::JUCEApplicationBase::main (static_cast<int> (texts.size()), argv.data());

    juce::JUCEApplicationBase::createInstance = previousFactory;
    runningInstance = nullptr;
    programToRun = nullptr;
    setRunningApplication (nullptr);
    return result;
}

//==============================================================================
Program::MainWindowApplication::MainWindowApplication (Program& owner)
    : Application (owner),
      quitRequests ([this] (bool force) { return program.requestQuit (force); },
                    [this] (bool force) {
                        quitFlag = force ? 1 : 0;
                        triggerAsyncUpdate();
                    })
{
    program.setRunningApplication (this);
}

Program::MainWindowApplication::~MainWindowApplication()
{
    cancelPendingUpdate();

    if (program.getRunningApplication() == this)
        program.setRunningApplication (nullptr);
}

void Program::MainWindowApplication::initialise (const juce::String&)
{
    startInstanceListener();

    splashScreen = program.createSplashScreen();

    if (auto* factory = control::ControllerFactory::getInstance())
        factory->initialise (program.getDataFolder());

    program.migratePreferences();

    auto store = program.createSettings();
    auto& settings = *store;
    settingsFileExisted = settings.settingsFileExists();
    reportDamagedSettings (settings);
    program.setSettingsManager (std::move (store));

    if (auto* upgrader = program.getSettingsUpgrader())
        if (upgrader->upgrade (settings.getEntries()) && settingsFileExisted)
            settings.saveNow();

    program.initialiseBeforeUi();

    program.setControlCenter (std::make_unique<control::ControlCenter>());
    program.getControlCenter()->registerCommands (*this);

    {
        ProgramSettingsProvider provider (program.getWindowDefaults(), program.getVersion());
        settings.registerProvider (provider);
    }

    program.registerSettings();

    settings.loadPhase (false, false);
    settings.setProperty (Keys::launchCount, PropertyValue (settings.getProperty (Keys::launchCount).getInt() + 1));

    auto& defaults = program.getWindowDefaults();

    if (defaults.resizable)
        fitMaximumToDisplays (defaults, vice::getLargestDisplaySize());

    // The windows' repaints go out on the program's frames, which rest while nothing changes.
    velqa::RefreshManager::giveDisplaysTheRestRate();
    mainWindow = std::make_unique<Window> (program);

    settings.loadPhase (true, true);
    settings.notifyAllSettings();

    // The splash never outlives the start-up, whatever its own minimum time says.
    if (auto* splash = splashScreen.getComponent())
    {
        splash->setVisible (false);
        delete splash;
    }

    mainWindow->setVisible (true);

    if (auto* frames = velqa::RefreshManager::getInstance())
        frames->followWindow (mainWindow.get());

    if (! settingsFileExisted)
        program.applyFirstRunDefaults();

    program.updatePluginState();

    const auto productCode = program.getUpperCaseName();

    if (productCode.isNotEmpty())
    {
        updateNotifier = std::make_unique<UpdateNotifier> (&settings);
        updateNotifier->setWindowBusyCheck ([this] { return mainWindow != nullptr && mainWindow->isBeingMovedOrResized(); });
        updateNotifier->start (productCode, program.getVersion().toString (true, true));
    }

    started = true;

    for (const auto& text : std::exchange (textsDuringStartUp, {}))
        anotherInstanceStarted (text);

    quitRequests.setStarted();

    // Signals, also one that came before the message loop could take it, reach the quit
    // requests from here on.
    terminationWatcher = std::make_unique<TerminationRequestWatcher> (*this);
}

void Program::MainWindowApplication::shutdown()
{
    terminationWatcher.reset();
    stopInstanceListener();

    if (! started)
        return;

    started = false;

    if (mainWindow != nullptr)
    {
        if (auto* frames = velqa::RefreshManager::getInstanceWithoutCreating())
            frames->followWindow (nullptr);

        mainWindow->clearContentComponent();
        mainWindow.reset();
    }

    // The notifier's question gives up as soon as it is told to stop, well inside its time.
    updateNotifier.reset();

    if (auto* settings = program.getSettingsManager())
    {
        if (auto* upgrader = program.getSettingsUpgrader())
            upgrader->updateVersion (settings->getEntries());

        if (! settings->saveNow())
        {
            const auto& file = settings->getFile();
            reportSettingsProblem ("cannot write the settings file " + file.getFullPathName().quoted() + " ("
                                   + describeUnwritable (file) + "); the settings of this run are not saved");
            setApplicationReturnValue (1);
        }
    }

    program.shutdownProgram();

    program.setSettingsManager (nullptr);
    program.setControlCenter (nullptr);
}

const juce::String Program::MainWindowApplication::getApplicationName()
{
    return program.getName();
}

const juce::String Program::MainWindowApplication::getApplicationVersion()
{
    return program.getVersion().toString (false, false);
}

bool Program::MainWindowApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void Program::MainWindowApplication::anotherInstanceStarted (const juce::String& commandLine)
{
    // A text that comes while this instance is still starting (its migration window runs a
    // message loop) waits for the editor and the controls it may address.
    if (! started)
    {
        textsDuringStartUp.add (commandLine);
        return;
    }

    if (mainWindow != nullptr)
    {
        if (mainWindow->isMinimised())
            mainWindow->setMinimised (false);

        mainWindow->setVisible (true);
        mainWindow->toFront (true);
    }

    program.openUri (commandLine);
}

void Program::MainWindowApplication::systemRequestedQuit()
{
    systemRequestedQuit (false);
}

void Program::MainWindowApplication::systemRequestedQuit (bool force)
{
    quitRequests.request (force);
}

bool Program::MainWindowApplication::isStarting() const
{
    return isInitialising();
}

void Program::MainWindowApplication::setWindowTitle (const juce::String& title)
{
    if (mainWindow != nullptr)
        mainWindow->setName (title);
}

void Program::MainWindowApplication::handleAsyncUpdate()
{
    quit();
    wakeMessageLoopUntilItQuits();
}

void Program::MainWindowApplication::fitMaximumToDisplays (WindowDefaults& defaults, juce::Rectangle<int> largestDisplay)
{
    defaults.maximumWidth = juce::jmax (defaults.minimumWidth, largestDisplay.getWidth());
    defaults.maximumHeight = juce::jmax (defaults.minimumHeight, largestDisplay.getHeight());
}

//==============================================================================
namespace
{
juce::Colour getBackground (const WindowDefaults& defaults)
{
    if (defaults.backgroundColour != 0)
        return juce::Colour (defaults.backgroundColour);

    return juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
}

juce::Point<int> readPair (settings::SettingsManager& settings, int key, juce::Point<int> fallback)
{
    if (! settings.hasProperty (key))
        return fallback;

    if (const auto* pair = settings.getProperty (key).getCustomAs<settings::IntPairPropertyValue>())
        return { pair->getFirst(), pair->getSecond() };

    return fallback;
}
} // namespace

Program::MainWindowApplication::Window::Window (Program& owner, std::unique_ptr<vice::KioskController> kioskController)
    : vice::Window (owner.getWindowTitle(), getBackground (owner.getWindowDefaults()), juce::DocumentWindow::allButtons, true,
                    std::move (kioskController)),
      program (owner),
      defaults (owner.getWindowDefaults())
{
    setSize (defaults.minimumWidth, defaults.minimumHeight);

    if (auto* content = program.createMainComponent (getKioskController(), *this))
    {
        setLookAndFeel (&content->getLookAndFeel());
        setContentNonOwned (content, true);
    }

    setUsingNativeTitleBar (defaults.nativeTitleBar);
    setDropShadowEnabled (defaults.dropShadow);
    setResizable (defaults.resizable, false);
    setResizeLimits (defaults.minimumWidth, defaults.minimumHeight, defaults.maximumWidth, defaults.maximumHeight);

    if (auto* centre = program.getControlCenter())
        if (auto mapping = centre->getControllerMapping (control::ControllerMapping::keyboardKind, 0))
            if (auto* keyboard = dynamic_cast<velqa::KeyboardControllerMapping*> (mapping.get()))
                addKeyListener (&keyboard->getKeyListener());

    // Ctrl+Q asks to quit, as the close button does, wherever the focus is and whatever the
    // keyboard mapping holds: added last, this listener hears each key before the mapping,
    // which takes every key.
    addKeyListener (&quitKey);

    restoreBounds();

    if (auto* settings = program.getSettingsManager())
        settings->addListener (this);
}

bool Program::MainWindowApplication::Window::QuitKey::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (! key.getModifiers().isCommandDown() || key.getModifiers().isShiftDown() || key.getModifiers().isAltDown()
        || (key.getKeyCode() != 'Q' && key.getKeyCode() != 'q'))
        return false;

    window.closeButtonPressed();
    return true;
}

Program::MainWindowApplication::Window::~Window()
{
    removeKeyListener (&quitKey);
    if (auto* settings = program.getSettingsManager())
        settings->removeListener (this);

    clearContentComponent();
    setLookAndFeel (nullptr);
}

void Program::MainWindowApplication::Window::restoreBounds()
{
    auto* settings = program.getSettingsManager();

    if (settings == nullptr)
        return;

    const auto position = readPair (*settings, Keys::mainWindowPosition, { defaults.x, defaults.y });
    const auto size = readPair (*settings, Keys::mainWindowSize, { defaults.width, defaults.height });
    const auto outer = clampToLimits ({ size.x, size.y });
    const auto frame = getFrameBorders();

    const juce::Rectangle<int> stored (position.x, position.y, outer.getWidth() - frame.getLeftAndRight(),
                                       outer.getHeight() - frame.getTopAndBottom());

    // A maximised window goes straight to its work area (one placement, not two in a row that
    // the X server would report out of turn), and keeps the stored bounds for leaving it.
    if (settings->hasProperty (Keys::mainWindowMaximized) && settings->getProperty (Keys::mainWindowMaximized).getBool())
        maximise (true, stored);
    else
        setBounds (stored);

    if (settings->hasProperty (Keys::mainWindowKioskMode) && settings->getProperty (Keys::mainWindowKioskMode).getBool())
        if (! getKioskController().enterKioskMode())
            settings->setProperty (Keys::mainWindowKioskMode, PropertyValue (false));
}

void Program::MainWindowApplication::Window::maximise (bool shouldBeMaximised, juce::Rectangle<int> unmaximisedBounds)
{
    // A window manager maximises a window with a native title bar when asked; without one (a
    // bare X server, some kiosk set-ups) nobody answers. The window covers its display's work
    // area itself first, so that it fills the screen either way, and the manager's answer, when
    // one comes, only confirms it.
    if (shouldBeMaximised && ! isFullScreen())
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        if (unmaximisedBounds.isEmpty())
            unmaximisedBounds = getBounds();

        const auto* display = displays.getDisplayForRect (unmaximisedBounds);

        if (display == nullptr)
            display = displays.getPrimaryDisplay();

        if (display != nullptr && ! display->userArea.isEmpty())
        {
            // The framework's own memory of the earlier bounds would now hold the work area.
            boundsBeforeMaximising = unmaximisedBounds;
            const auto& area = display->userArea;
            const auto outer = clampToLimits ({ area.getWidth(), area.getHeight() });
            const auto frame = getFrameBorders();
            const juce::ScopedValueSetter<bool> notASize (coveringWorkArea, true);
            setBounds (area.getX() + frame.getLeft(), area.getY() + frame.getTop(), outer.getWidth() - frame.getLeftAndRight(),
                       outer.getHeight() - frame.getTopAndBottom());
        }
    }

    const bool wasMaximised = isFullScreen();
    setFullScreen (shouldBeMaximised);

    if (wasMaximised && ! shouldBeMaximised && ! boundsBeforeMaximising.isEmpty())
        setBounds (std::exchange (boundsBeforeMaximising, {}));
}

juce::Rectangle<int> Program::MainWindowApplication::Window::clampToLimits (juce::Rectangle<int> outerSize) const
{
    // The window's resize limits are the defaults' minimum and maximum.
    const int maximumWidth = juce::jmax (defaults.minimumWidth, defaults.maximumWidth);
    const int maximumHeight = juce::jmax (defaults.minimumHeight, defaults.maximumHeight);

    return { juce::jlimit (defaults.minimumWidth, maximumWidth, outerSize.getWidth()),
             juce::jlimit (defaults.minimumHeight, maximumHeight, outerSize.getHeight()) };
}

bool Program::MainWindowApplication::Window::isBeingMovedOrResized() const
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();

    if (! mouse.isDragging())
        return false;

    const auto* under = mouse.getComponentUnderMouse();

    // The window itself answers a drag on its title bar; its borders are children of their own.
    if (under == this)
        return true;

    return under != nullptr && under->getParentComponent() == this
        && (dynamic_cast<const juce::ResizableBorderComponent*> (under) != nullptr
            || dynamic_cast<const juce::ResizableCornerComponent*> (under) != nullptr);
}

juce::BorderSize<int> Program::MainWindowApplication::Window::getFrameBorders() const
{
    if (auto* peer = getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            return *frame;

    return {};
}

bool Program::MainWindowApplication::Window::isStarting() const
{
    const auto* application = program.getRunningApplication();
    return application != nullptr && application->isStarting();
}

void Program::MainWindowApplication::Window::closeButtonPressed()
{
    if (auto* application = program.getRunningApplication())
        application->systemRequestedQuit (false);
}

void Program::MainWindowApplication::Window::moved()
{
    vice::Window::moved();

    auto* settings = program.getSettingsManager();

    if (settings == nullptr || isStarting() || isKioskMode() || coveringWorkArea)
        return;

    settings->setProperty (Keys::mainWindowPosition, PropertyValue (settings::IntPairPropertyValue (getX(), getY())));
}

void Program::MainWindowApplication::Window::resized()
{
    vice::Window::resized();

    auto* settings = program.getSettingsManager();

    // The work area a maximised window covers is no size of the user's.
    if (settings == nullptr || isStarting() || coveringWorkArea)
        return;

    const bool kiosk = isKioskMode();

    if (! kiosk)
    {
        if (isFullScreen())
        {
            settings->setProperty (Keys::mainWindowMaximized, PropertyValue (true));
        }
        else if (getWidth() > 0 && getHeight() > 0)
        {
            const auto frame = getFrameBorders();
            settings->setProperty (Keys::mainWindowSize,
                                   PropertyValue (settings::IntPairPropertyValue (getWidth() + frame.getLeftAndRight(),
                                                                                  getHeight() + frame.getTopAndBottom())));
        }
    }

    // Written false first, so that listeners hear of kiosk mode even when it was stored already.
    if (kiosk)
        settings->setProperty (Keys::mainWindowKioskMode, PropertyValue (false));

    settings->setProperty (Keys::mainWindowKioskMode, PropertyValue (kiosk));
}

void Program::MainWindowApplication::Window::settingChanged (settings::SettingsManager* manager, int key)
{
    if (manager == nullptr || isStarting())
        return;

    switch (key)
    {
        case Keys::mainWindowPosition:
        {
            if (isKioskMode() || isFullScreen())
                return;

            const auto position = readPair (*manager, key, getPosition());
            setTopLeftPosition (position);
            manager->setProperty (Keys::mainWindowMaximized, PropertyValue (false));
            return;
        }

        case Keys::mainWindowSize:
        {
            if (! defaults.resizable)
                return;

            const bool kiosk = isKioskMode();

            if (isFullScreen() && ! kiosk)
                return;

            const auto size = readPair (*manager, key, { getWidth(), getHeight() });

            if (kiosk)
            {
                const auto position = readPair (*manager, Keys::mainWindowPosition, getPosition());
                getKioskController().setStoredBounds (juce::String (position.x) + " " + juce::String (position.y) + " "
                                                      + juce::String (size.x) + " " + juce::String (size.y));
                return;
            }

            const auto outer = clampToLimits ({ size.x, size.y });
            const auto frame = getFrameBorders();
            const int width = outer.getWidth() - frame.getLeftAndRight();
            const int height = outer.getHeight() - frame.getTopAndBottom();

            if (width != getWidth() || height != getHeight())
                setSize (width, height);

            manager->setProperty (Keys::mainWindowMaximized, PropertyValue (false));
            return;
        }

        case Keys::mainWindowMaximized:
        {
            if (! defaults.resizable || isKioskMode())
                return;

            maximise (manager->getProperty (key).getBool());
            return;
        }

        default:
            return;
    }
}

//==============================================================================
Program::InvisibleApplication::InvisibleApplication (Program& owner)
    : Application (owner),
      quitRequests ([this] (bool force) { return program.requestQuit (force); },
                    [this] (bool force) {
                        quitFlag = force ? 1 : 0;
                        triggerAsyncUpdate();
                    })
{
    program.setRunningApplication (this);
}

Program::InvisibleApplication::~InvisibleApplication()
{
    cancelPendingUpdate();

    if (program.getRunningApplication() == this)
        program.setRunningApplication (nullptr);
}

void Program::InvisibleApplication::initialise (const juce::String&)
{
    startInstanceListener();

    program.setSettingsManager (program.createSettings());
    reportDamagedSettings (*program.getSettingsManager());
    program.initialiseBeforeUi();
    started = true;

    quitRequests.setStarted();

    // Signals, also one that came before the message loop could take it, reach the quit
    // requests from here on.
    terminationWatcher = std::make_unique<TerminationRequestWatcher> (*this);
}

void Program::InvisibleApplication::shutdown()
{
    terminationWatcher.reset();
    stopInstanceListener();

    if (! started)
        return;

    started = false;
    program.shutdownProgram();
    program.setSettingsManager (nullptr);
}

const juce::String Program::InvisibleApplication::getApplicationName()
{
    return program.getName();
}

const juce::String Program::InvisibleApplication::getApplicationVersion()
{
    return program.getVersion().toString (false, false);
}

bool Program::InvisibleApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void Program::InvisibleApplication::anotherInstanceStarted (const juce::String& commandLine)
{
    program.openUri (commandLine);
}

void Program::InvisibleApplication::systemRequestedQuit()
{
    systemRequestedQuit (false);
}

void Program::InvisibleApplication::systemRequestedQuit (bool force)
{
    quitRequests.request (force);
}

bool Program::InvisibleApplication::isStarting() const
{
    return isInitialising();
}

void Program::InvisibleApplication::handleAsyncUpdate()
{
    quit();
    wakeMessageLoopUntilItQuits();
}

} // namespace program
