// The product's start-up and shutdown, each run in a child process of its own (the framework
// application, the singletons and the single-instance lock are once per process). The child is
// this test program again, running only StartupChild.Run: it starts a ZindoReleaseProgram whose
// hooks log what they see, next to the calls that reach the stand-ins, and writes that log to a
// file when the run ends. The parent reads the log and the settings file the child left.

#include "support/LoopbackHttpStub.h"
#include "support/MessageLoop.h"
#include "core/ProgramFile.h"

#include "control/ControlCenter.h"
#include "control/ControllerFactory.h"
#include "control/ControllerMapping.h"
#include "core/DisplaySession.h"
#include "core/StandInLog.h"
#include "crash/MiniDumper.h"
#include "maquillage/LayoutManager.h"
#include "program/CollectionInput.h"
#include "program/CollectionListener.h"
#include "program/FramedSplashScreen.h"
#include "program/MainWindowApplication.h"
#include "program/SingleInstance.h"
#include "program/ProgramSettingsProvider.h"
#include "program/TerminationSignals.h"
#include "program/ZindoReleaseProgram.h"
#include "program/ui/ProgramEditor.h"
#include "remote_media/ServiceManager.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"
#include "task/Task.h"
#include "task/TaskTelltale.h"
#include "trace/Traces.h"
#include "tracks-db/ArtworkRetrievers.h"
#include "velqa/core/audio/ExternalControlFactory.h"
#include "velqa/engine/player/AnalysisTaskOwner.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/InputChannelPairs.h"
#include "velqa/ui/settings/KeyboardPresetRegistry.h"
#include "vmod/CollectionRepositoryLookAndFeel.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <atomic>
#include <map>
#include <thread>

extern char** environ;

namespace
{

constexpr const char* childLogVariable = "ZINDO_TEST_STARTUP_CHILD";
constexpr const char* childOptionsVariable = "ZINDO_TEST_STARTUP_OPTIONS";
constexpr const char* childArgumentsVariable = "ZINDO_TEST_STARTUP_ARGUMENTS";
constexpr const char* childReadyVariable = "ZINDO_TEST_STARTUP_READY";

juce::String environment (const char* name)
{
    const char* value = std::getenv (name);
    return value != nullptr ? juce::String (value) : juce::String();
}

void log (const juce::String& line)
{
    core::logStandInCall (line);
}

juce::String yesNo (bool value)
{
    return value ? "1" : "0";
}

/** Tells two contents of a file apart; "none" for a missing file. */
juce::String fingerprint (const juce::File& file)
{
    if (! file.existsAsFile())
        return "none";

    return juce::String::toHexString (file.loadFileAsString().hashCode64());
}

//==============================================================================
// The child's side.

/** Every trace entry goes into the log, with its location. */
class RecordingTrace : public trace::Trace
{
public:
    void write (const trace::TraceEntry& entry) override
    {
        // The audio device manager's power watcher says once when the machine has no system
        // bus to follow suspend and resume on (a container): the machine's, not the start-up's.
        if (entry.message.startsWith ("no system bus"))
            return;
        log ("trace " + entry.message + " @ " + entry.location + " level " + juce::String (entry.level));
    }
};

/** Says whether the upgrader changed the entries. */
class LoggingUpgrader : public settings::SettingsUpgrader
{
public:
    explicit LoggingUpgrader (settings::SettingsUpgrader& upgrader) : inner (upgrader) {}

    bool upgrade (juce::PropertySet& entries) override
    {
        const bool changed = inner.upgrade (entries);
        log (changed ? "upgrade changed" : "upgrade unchanged");
        return changed;
    }

    bool updateVersion (juce::PropertySet& entries) override { return inner.updateVersion (entries); }

private:
    settings::SettingsUpgrader& inner;
};

class NoExternalControl : public velqa::ExternalControlFactory
{
public:
    bool isAvailable() const override { return false; }
};

/** A termination signal to this process, as another program would send it: the thread that
    waits for it takes it, whichever thread sends it. */
std::atomic<juce::uint32> signalSentAt { 0 };

void signalSelf (const juce::String& moment)
{
    log ("signal at " + moment);
    signalSentAt = juce::Time::getMillisecondCounter();
    ::kill (::getpid(), SIGTERM);
}

/** The product with hooks that report what they find, and a few test options:
    "variant3" (the settings variant without MIDI settings), "wait" (stays until a termination
    signal, after writing the ready file), "toggle-autoselect" (switches "autoSelect" off and on
    once started), "invisible" (the application without a window, which waits for a signal).
    Without "wait" it closes its window once started. "signal-splash", "signal-migration" and
    "signal-started" send this process a termination signal at that moment of the start-up;
    "signal-while-asking" sends it while the quit question is open, which the user then
    answers "No". */
class ProbeProgram : public ZindoReleaseProgram
{
public:
    explicit ProbeProgram (const juce::StringArray& testOptions) : options (testOptions) {}

    juce::SplashScreen* createSplashScreen() override
    {
        auto* splash = ZindoReleaseProgram::createSplashScreen();
        splashScreen = splash;

        if (options.contains ("signal-splash"))
            signalSelf ("splash");

        if (splash != nullptr)
            log ("createSplashScreen " + splash->getName() + " visible=" + yesNo (splash->isVisible())
                 + " onDesktop=" + yesNo (splash->isOnDesktop()));
        else
            log ("createSplashScreen none");

        return splash;
    }

    bool migratePreferences() override
    {
        // The migration window's first tick comes after 100 ms: the signal lands inside its
        // modal loop.
        std::unique_ptr<std::thread> signaller;

        if (options.contains ("signal-migration"))
            signaller = std::make_unique<std::thread> ([] {
                juce::Thread::sleep (20);
                signalSelf ("migration");
            });

        // A second start hands its text over while this one is still migrating.
        if (options.contains ("handover-during-start"))
            signaller = std::make_unique<std::thread> ([folder = getSettingsFile().getParentDirectory(), name = getName()] {
                program::SingleInstance second (name, folder);
                log (juce::String ("handed over during the start: ") + (second.sendToRunningInstance ("zindo://early") ? "yes" : second.getProblem()));
            });

        const bool migrated = ZindoReleaseProgram::migratePreferences();

        if (signaller != nullptr)
            signaller->join();

        log ("migratePreferences " + yesNo (migrated));
        return migrated;
    }

    std::unique_ptr<settings::SettingsFile> createSettings() override
    {
        log ("createSettings");
        return ZindoReleaseProgram::createSettings();
    }

    settings::SettingsUpgrader* getSettingsUpgrader() override
    {
        if (upgrader == nullptr)
            upgrader = std::make_unique<LoggingUpgrader> (*ZindoReleaseProgram::getSettingsUpgrader());

        return upgrader.get();
    }

    int initialiseBeforeUi() override
    {
        const auto onDisk = getSettingsFile();
        log ("initialiseBeforeUi settingsOnDisk=" + fingerprint (onDisk)
             + " controlCentre=" + yesNo (getControlCenter() != nullptr));

        const int result = ZindoReleaseProgram::initialiseBeforeUi();

        // Without a window nothing else reports the end of the start-up.
        if (options.contains ("invisible"))
            juce::MessageManager::callAsync ([] {
                log ("started invisible");
                juce::File (environment (childReadyVariable)).replaceWithText ("ready");
            });

        log ("initialiseBeforeUi done collectionLookAndFeel="
             + yesNo (dynamic_cast<vmod::CollectionRepositoryLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr)
             + " crashes=" + yesNo (getDataFolder().getChildFile ("Crashes").isDirectory())
             + " dumper=" + yesNo (crash::MiniDumper::getLive() != nullptr)
             + " workers=" + yesNo (runsOnProgramWorkers())
             + " keyboardPresets=" + juce::String ((int) velqa::getKeyboardPresetRegistry().getCount())
             + " inputPairs=" + yesNo (velqa::InputChannelPairsDropDownsManager::getInstance() != nullptr)
             + " controllerFolders=" + yesNo (control::ControllerFactory::getInstance()->getFolder (0).isDirectory()
                                              && control::ControllerFactory::getInstance()->getFolder (1).isDirectory()));
        return result;
    }

    void registerSettings() override
    {
        auto* store = getSettingsManager();
        log ("registerSettings controlCentre=" + yesNo (getControlCenter() != nullptr)
             + " programSettings=" + yesNo (store->hasProperty (program::ProgramSettingsProvider::launchCount)));

        ZindoReleaseProgram::registerSettings();

        log ("registerSettings done externalControl=" + yesNo (store->isExternalControlSupported())
             + " midiSettings=" + yesNo (store->hasMidiSettings()) + " recording=" + yesNo (store->isRecordingEnabled()));
    }

    juce::Component* createMainComponent (vice::KioskController& kiosk, vice::Window& window) override
    {
        log ("createMainComponent launchCount=" + juce::String (launchCount()) + " splash=" + yesNo (splashScreen != nullptr)
             + " windowVisible=" + yesNo (window.isVisible()));
        auto* component = ZindoReleaseProgram::createMainComponent (kiosk, window);
        log ("main editor follows the collection input="
             + yesNo (getMainEditor()->getCollectionListener().getCollectionPort().isConnectedTo (brelvox::getCollectionInput()))
            + " keyboard=" + keyboardControllerName()
            // The online services are made once the settings are read, with the main component.
            + " sharesCredit=" + (remote_media::ServiceManager::getInstance() != nullptr
                                      ? remote_media::ServiceManager::getInstance()->getProgramName()
                                      : juce::String ("none")));
        return component;
    }

    bool applyFirstRunDefaults() override
    {
        log ("applyFirstRunDefaults " + describeStart());
        return ZindoReleaseProgram::applyFirstRunDefaults();
    }

    void updatePluginState() override
    {
        log ("updatePluginState " + describeStart());
        ZindoReleaseProgram::updatePluginState();

        // Once the framework's start-up is over.
        juce::MessageManager::callAsync ([this] { started(); });
    }

    void settingChanged (settings::SettingsManager* manager, int key) override
    {
        ZindoReleaseProgram::settingChanged (manager, key);

        if (key == program::ProgramSettingsProvider::launchCount)
            log ("launchCount=" + juce::String (launchCount()) + " loading="
                 + yesNo (static_cast<settings::SettingsFile*> (manager)->isLoading()));
    }

    void openUri (const juce::String& text) override
    {
        auto* window = getMainWindow();
        log ("openUri " + text + " windowVisible=" + yesNo (window != nullptr && window->isVisible()));
        ZindoReleaseProgram::openUri (text);
        juce::File (environment (childReadyVariable) + ".opened").replaceWithText (text);
    }

    bool requestQuit (bool force) override
    {
        log ("requestQuit force=" + yesNo (force));
        return ZindoReleaseProgram::requestQuit (force);
    }

    void shutdownProgram() override
    {
        log ("shutdownProgram window=" + yesNo (getMainWindow() != nullptr));
        ZindoReleaseProgram::shutdownProgram();
        log ("shutdownProgram done");
    }

    int getSettingsVariant() const override
    {
        return options.contains ("variant3") ? 3 : ZindoReleaseProgram::getSettingsVariant();
    }

    int runApplication() override
    {
        if (! options.contains ("invisible"))
            return ZindoReleaseProgram::runApplication();

        return program::Program::runApplication (invisibleMode);
    }

private:
    program::Program::MainWindowApplication* getApplication() const
    {
        return dynamic_cast<program::Program::MainWindowApplication*> (getRunningApplication());
    }

    program::Program::MainWindowApplication::Window* getMainWindow() const
    {
        auto* application = getApplication();
        return application != nullptr ? application->getMainWindow() : nullptr;
    }

    bool runsOnProgramWorkers()
    {
        auto* manager = getTaskManager();
        auto* analysis = velqa::AnalysisTaskOwner::getInstance();
        return manager != nullptr && tracks_db::TrackArtworkRetriever::getInstance()->getTaskManager() == manager
            && tracks_db::AlbumArtworkRetriever::getInstance()->getTaskManager() == manager
            && analysis != nullptr && analysis->getTaskManager() == manager;
    }

    // The model of the controller the keyboard mapping restored, as the centre has it.
    static juce::String keyboardControllerName()
    {
        auto* centre = control::ControlCenter::getInstance();
        const auto mapping = centre != nullptr ? centre->getControllerMapping (control::ControllerMapping::keyboardKind, 0) : nullptr;
        const auto controller = mapping != nullptr ? mapping->getController() : nullptr;
        return controller != nullptr ? controller->getDocument().getInfo().getField (0) : juce::String ("none");
    }

    int launchCount()
    {
        auto* store = getSettingsManager();
        return store != nullptr ? store->getProperty (program::ProgramSettingsProvider::launchCount).getInt() : -1;
    }

    juce::String describeStart()
    {
        auto* window = getMainWindow();
        return "splash=" + yesNo (splashScreen != nullptr) + " windowVisible=" + yesNo (window != nullptr && window->isVisible())
             + " loading=" + yesNo (getSettingsManager()->isLoading());
    }

    void started()
    {
        auto* application = getApplication();
        auto* window = getMainWindow();

        if (application == nullptr || window == nullptr)
        {
            log ("started without a window");
            return;
        }

        const auto* limits = window->getConstrainer();
        log ("started fullScreen=" + yesNo (window->isFullScreen()) + " visible=" + yesNo (window->isVisible())
             + " title=" + window->getName() + " minimum=" + juce::String (limits->getMinimumWidth()) + "x"
             + juce::String (limits->getMinimumHeight()) + " maximum=" + juce::String (limits->getMaximumWidth()) + "x"
             + juce::String (limits->getMaximumHeight()) + " size=" + juce::String (window->getWidth()) + "x"
             + juce::String (window->getHeight()) + " updateCheck=" + yesNo (application->getUpdateNotifier() != nullptr));

        if (options.contains ("toggle-autoselect"))
        {
            auto* store = getSettingsManager();
            store->setProperty (velqa::BrelvoxSettingsProvider::autoSelect, settings::PropertyValue (false));
            store->setProperty (velqa::BrelvoxSettingsProvider::autoSelect, settings::PropertyValue (true));
            log ("autoSelect toggled");
        }

        if (options.contains ("wait"))
        {
            juce::File (environment (childReadyVariable)).replaceWithText ("ready");
            return;
        }

        // Artwork retrievals run, nothing else: the quit asks nothing.
        if (options.contains ("artwork-only"))
        {
            getSettingsManager()->setProperty (velqa::BrelvoxSettingsProvider::securityMode, settings::PropertyValue (false));

            for (const char* kind : { "Track Artwork Retrieval", "Album Artwork Retrieval" })
            {
                artworkTasks.add (new RunningTask (kind));
                task::TaskTelltale::getInstance()->taskLaunched (artworkTasks.getLast().get());
            }
        }

        // A skin source's state changes during the run; only the quit saves it.
        if (options.contains ("skin-setting"))
            if (auto* layoutManager = getMainEditor()->getLayoutManager())
                layoutManager->setSavedState ("data://deck/1/view", "waveform zoom=4");

        if (options.contains ("signal-started"))
        {
            signalSelf ("started");
            return;
        }

        window->closeButtonPressed();
    }

    /** A background task that stays listed until it goes. */
    struct RunningTask : task::Task
    {
        using task::Task::Task;
        ~RunningTask() override { task::TaskTelltale::taskDestroyed (this); }
        bool launch() override { return true; }
    };

    juce::StringArray options;
    juce::Array<core::Ref<RunningTask>> artworkTasks;
    std::unique_ptr<LoggingUpgrader> upgrader;
    juce::Component::SafePointer<juce::Component> splashScreen;
};

TEST (StartupChild, Run)
{
    const auto logFile = environment (childLogVariable);

    if (logFile.isEmpty())
        GTEST_SKIP() << "runs only as the child process of the start-up tests";

    std::signal (SIGPIPE, SIG_IGN);
    const auto options = juce::StringArray::fromTokens (environment (childOptionsVariable), ",", "");

    // What the product's main does first: from here on a termination signal is the program's.
    if (options.contains ("armed"))
    {
        program::handleTerminationSignals();
        juce::File (environment (childReadyVariable) + ".armed").replaceWithText ("armed");
    }

    ASSERT_TRUE (core::openDisplaySession());

    if (options.contains ("no-external-control"))
        velqa::ExternalControlFactory::setInstance (std::make_unique<NoExternalControl>());

    RecordingTrace recording;
    trace::addTrace (&recording);

    // "Security Mode" starts on, so closing the window asks; the child answers "Yes", or with
    // "signal-while-asking" keeps a real alert open while a termination signal comes, then "No".
    const bool signalWhileAsking = options.contains ("signal-while-asking");
    brelvox::ProgramEditor::setQuitQuestion ([signalWhileAsking] (const juce::String& title, const juce::String& message) {
        log ("quit question " + title + " message=" + message);

        if (! signalWhileAsking)
            return true;

        juce::AlertWindow alert (title, message, juce::MessageBoxIconType::WarningIcon);
        alert.addButton ("Yes", 1);
        alert.addButton ("No", 0);
        signalSelf ("quit question");

        struct Answer : juce::Timer
        {
            explicit Answer (juce::AlertWindow& w) : window (w) { startTimer (400); }
            void timerCallback() override
            {
                stopTimer();
                window.exitModalState (0);
            }
            juce::AlertWindow& window;
        } answer (alert);

        const bool yes = alert.runModalLoop() == 1;
        log (yes ? "answered Yes" : "answered No");
        return yes;
    });

    juce::StringArray arguments { core::getProgramFile().getFullPathName() };
    arguments.addTokens (environment (childArgumentsVariable), "\n", "");
    arguments.removeEmptyStrings();

    int result = -1;
    {
        ProbeProgram probe (options);
        result = probe.run (arguments);
    }

    trace::removeTrace (&recording);

    if (const auto sent = signalSentAt.load(); sent != 0)
        log ("ended " + juce::String (juce::Time::getMillisecondCounter() - sent) + " ms after the signal");

    log ("run -> " + juce::String (result));
    juce::File (logFile).replaceWithText (core::getStandInCalls().joinIntoString ("\n"));
}

//==============================================================================
// The parent's side.

/** A child run of the product in a home folder and runtime folder of the test's own. */
class StartupTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE (core::openDisplaySession()); }

    struct Child
    {
        pid_t pid = -1;
        juce::File log;
        juce::File ready;
    };

    struct Finished
    {
        bool ended = false;
        int status = -1; ///< as waitpid gives it
        juce::StringArray log;
    };

    void SetUp() override
    {
        root = juce::File::createTempFile ("startup");
        ASSERT_TRUE (root.createDirectory());
        home = root.getChildFile ("home");
        runtime = root.getChildFile ("run");
        ASSERT_TRUE (home.createDirectory());
        ASSERT_TRUE (runtime.createDirectory());
        ASSERT_TRUE (runtime.setExecutePermission (true));
    }

    void TearDown() override { root.deleteRecursively(); }

    juce::File getDataFolder() const { return home.getChildFile (".config/Brelvox"); }
    juce::File getSettingsFile() const { return getDataFolder().getChildFile ("Brelvox.settings"); }

    Child start (const juce::StringArray& options, const juce::StringArray& arguments = {},
                 std::map<std::string, std::string> variables = {})
    {
        static int counter = 0;
        Child child;
        child.log = root.getChildFile ("child" + juce::String (++counter) + ".log");
        child.ready = root.getChildFile ("child" + juce::String (counter) + ".ready");

        std::map<std::string, std::string> environmentMap;

        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string text (*entry);
            const auto equals = text.find ('=');

            if (equals != std::string::npos)
                environmentMap[text.substr (0, equals)] = text.substr (equals + 1);
        }

        // The user's own language, update service and trace file never reach the child.
        for (const char* name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "ZINDO_UPDATE_URL", "ZINDO_TRACE", "XDG_CONFIG_HOME" })
            environmentMap.erase (name);

        environmentMap["LANG"] = "C";
        // The start-up runs on the Silent device, whatever sound server or card this machine has.
        environmentMap["ZINDO_SILENT_AUDIO"] = "1";
        environmentMap["HOME"] = home.getFullPathName().toStdString();
        environmentMap["XDG_RUNTIME_DIR"] = runtime.getFullPathName().toStdString();
        environmentMap[childLogVariable] = child.log.getFullPathName().toStdString();
        environmentMap[childReadyVariable] = child.ready.getFullPathName().toStdString();
        environmentMap[childOptionsVariable] = options.joinIntoString (",").toStdString();
        environmentMap[childArgumentsVariable] = arguments.joinIntoString ("\n").toStdString();

        for (auto& [name, value] : variables)
            environmentMap[name] = value;

        std::vector<std::string> environmentTexts;

        for (auto& [name, value] : environmentMap)
            environmentTexts.push_back (name + "=" + value);

        std::vector<char*> envp;

        for (auto& text : environmentTexts)
            envp.push_back (text.data());

        envp.push_back (nullptr);

        const auto executable = core::getProgramFile().getFullPathName().toStdString();
        std::string filter = "--gtest_filter=StartupChild.Run";
        char* argv[] = { const_cast<char*> (executable.c_str()), filter.data(), nullptr };

        // The child's own test report would only clutter this one's.
        const auto output = root.getChildFile ("child" + juce::String (counter) + ".out").getFullPathName().toStdString();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);

        if (posix_spawn (&child.pid, executable.c_str(), &actions, nullptr, argv, envp.data()) != 0)
            child.pid = -1;

        posix_spawn_file_actions_destroy (&actions);

        return child;
    }

    /** Waits for the child to end (killing it after the time-out) and reads its log. */
    Finished finish (Child& child, int timeoutMs = 120000)
    {
        Finished finished;
        const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

        while (child.pid > 0)
        {
            int status = 0;
            const auto waited = waitpid (child.pid, &status, WNOHANG);

            if (waited == child.pid)
            {
                finished.ended = true;
                finished.status = status;
                child.pid = -1;
                break;
            }

            if (juce::Time::getMillisecondCounter() > deadline)
            {
                kill (child.pid, SIGKILL);
                waitpid (child.pid, &status, 0);
                child.pid = -1;
                break;
            }

            juce::Thread::sleep (20);
        }

        finished.log.addLines (child.log.loadFileAsString());
        return finished;
    }

    Finished run (const juce::StringArray& options, const juce::StringArray& arguments = {},
                  std::map<std::string, std::string> variables = {})
    {
        auto child = start (options, arguments, std::move (variables));
        return finish (child);
    }

    bool waitUntilReady (const Child& child, int timeoutMs = 120000)
    {
        return zindo::test::waitUntil ([&] { return child.ready.existsAsFile(); }, timeoutMs, 20);
    }

    /** The entries the settings file holds now. */
    std::map<juce::String, juce::String> readSettings() const
    {
        std::map<juce::String, juce::String> entries;

        if (auto xml = juce::parseXML (getSettingsFile()))
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                entries[value->getStringAttribute ("name")] = value->getStringAttribute ("val");

        return entries;
    }

    /** Writes a settings file holding only these entries. */
    void writeSettings (const std::map<juce::String, juce::String>& entries) const
    {
        juce::XmlElement root ("PROPERTIES");

        for (const auto& [name, value] : entries)
        {
            auto* element = root.createNewChildElement ("VALUE");
            element->setAttribute ("name", name);
            element->setAttribute ("val", value);
        }

        ASSERT_TRUE (getDataFolder().createDirectory());
        ASSERT_TRUE (root.writeTo (getSettingsFile()));
    }

    /** The main window's limits the child must show: at least 1280 x 720, at most the largest
        display. */
    juce::String expectedLimits()
    {
        program::WindowDefaults defaults;
        program::Program::MainWindowApplication::fitMaximumToDisplays (defaults, vice::getLargestDisplaySize());
        return "minimum=1280x720 maximum=" + juce::String (defaults.maximumWidth) + "x" + juce::String (defaults.maximumHeight);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File root;
    juce::File home;
    juce::File runtime;
};

/** The index of the first line at or after from that starts with the text, or -1. */
int findLine (const juce::StringArray& log, const juce::String& start, int from = 0)
{
    for (int i = from; i < log.size(); ++i)
        if (log[i].startsWith (start))
            return i;

    return -1;
}

int countLines (const juce::StringArray& log, const juce::String& start)
{
    int count = 0;

    for (const auto& line : log)
        if (line.startsWith (start))
            ++count;

    return count;
}

/** Every expected line appears, each after the one before. */
void expectInOrder (const juce::StringArray& log, const juce::StringArray& expected)
{
    int position = 0;

    for (const auto& line : expected)
    {
        const int found = findLine (log, line, position);
        ASSERT_GE (found, 0) << "missing, or out of order: \"" << line << "\"\nafter line " << position << " of\n"
                             << log.joinIntoString ("\n");
        position = found + 1;
    }
}

TEST_F (StartupTest, a_termination_signal_at_any_moment_of_a_first_start_quits_and_keeps_the_settings)
{
    // A quit during the start-up waits for its end, and the program quits within 5 s. The bound
    // is ten times that, so that a loaded machine or a sanitizer build (whose whole start runs
    // many times slower) does not fail it; a quit that never comes still does.
    constexpr int quitBoundMs = 5000 * 10;

    struct Case
    {
        const char* option;
        juce::StringArray expected;
    };

    // A quit asked for during the start-up or a modal loop waits for its end; one that comes
    // while the user is asked is carried out after the user's "No".
    const Case cases[] = {
        { "signal-splash", { "signal at splash", "migratePreferences 1", "updatePluginState", "requestQuit force=1", "shutdownProgram done" } },
        { "signal-migration", { "signal at migration", "migratePreferences 1", "updatePluginState", "requestQuit force=1", "shutdownProgram done" } },
        { "signal-started", { "started", "signal at started", "requestQuit force=1", "shutdownProgram done" } },
        { "signal-while-asking", { "requestQuit force=0", "quit question", "signal at quit question", "answered No", "requestQuit force=1", "shutdownProgram done" } },
    };

    for (const auto& c : cases)
    {
        getDataFolder().deleteRecursively();

        auto child = start ({ c.option });
        const auto finished = finish (child, 60000);
        ASSERT_TRUE (finished.ended) << c.option << "\n" << finished.log.joinIntoString ("\n");

        auto expected = c.expected;
        expected.add ("run -> 0");
        expectInOrder (finished.log, expected);

        const auto ended = finished.log[findLine (finished.log, "ended ")];
        EXPECT_LT (ended.fromFirstOccurrenceOf ("ended ", false, false).getIntValue(), quitBoundMs) << c.option << ": " << ended;
        EXPECT_EQ (countLines (finished.log, "requestQuit force=1"), 1) << c.option;
        EXPECT_EQ (countLines (finished.log, "quit question"), juce::String (c.option) == "signal-while-asking" ? 1 : 0) << c.option;
        EXPECT_EQ (readSettings()["launchCount"], "1") << c.option;
    }
}

const juce::StringArray firstStartOrder {
    "createSplashScreen SplashScreen visible=1 onDesktop=1",
    "migratePreferences 1",
    "createSettings",
    "upgrade changed",
    "initialiseBeforeUi settingsOnDisk=none controlCentre=0",
    "stuff::registerBrowsingTypes",
    "tracks::registerTrackModel",
    "velqa::setPresetList 6",
    "velqa::AudioIO::getInstance 6 presets",
    "velqa::registerStartupServices",
    "trace Start-up registrations... @ ",
    "control::ControllerInfo::setDefaultPicture",
    "trace Start-up registrations done. @ ",
    "obsolete::VlkFinder::addDefaultDirectory",
    "initialiseBeforeUi done collectionLookAndFeel=1 crashes=1 dumper=1 workers=1 keyboardPresets=8 inputPairs=1 controllerFolders=1",
    "registerSettings controlCentre=1 programSettings=1",
    "velqa::ExternalControlFactory::isAvailable",
    "tracks::TracksSettingsProvider",
    "itracks_settings::ItracksSettingsProvider",
    "vmod::VModSettingsProvider",
    "velqa::BrelvoxSettingsProvider 0",
    "velqa::AudioSettings",
    "velqa::KeyboardSettings",
    "midi::MidiSetup::setControllerSlotCount 8",
    "velqa::MidiSettings",
    "velqa::DisplaySettings",
    "velqa::RefreshManager::getInstance",
    "registerSettings done externalControl=1 midiSettings=1 recording=1",
    "launchCount=1 loading=1",
    "createMainComponent launchCount=1 splash=1 windowVisible=0",
    "trace Initializing the application... @ ",
    "velqa::Q58Manager::getInstance",
    // The main editor: the session desk (whose views reach the tablet remote), the most recent
    // collection opened, the desk's engine handed to the device callback.
    "krelix::Module::getInstance",
    "trace vmod::CollectionFiles::openStartupCollection @ ",
    "velqa::AudioIO::setCallback",
    "midi::MidiSetup::setAliasTranslator",
    "midi::registerMidiControllers 92 with user mappings",
    "control::ControllerFactory::loadUserMappings",
    "midi::MidiSetup::addControllerMapping KRELIX",
    "midi::MidiSetup::setControlCenter",
    "midi::MidiInputs::ignoreDevice PIONEER CDJ-350",
    "midi::MidiInputs::ignoreDevice PIONEER CDJ-350 MIDI",
    "midi::MidiInputs::ignoreDevice PIONEER CDJ-400",
    "midi::MidiInputs::ignoreDevice PIONEER CDJ-400 MIDI",
    "midi::MidiInputs::ignoreDevice PIONEER CDJ-850",
    "midi::MidiInputs::start",
    "midi::MidiSetup::sendEventSet StateRequest",
    "trace Application initialisation done. @ ",
    "main editor follows the collection input=1 keyboard=PC Desktop Keyboard sharesCredit=Zindo",
    "launchCount=1 loading=0",
    "applyFirstRunDefaults splash=0 windowVisible=1 loading=0",
    "velqa::applyPresets",
    "velqa::setPresetApplied true",
    "velqa::Q58Manager::arm true",
    "updatePluginState splash=0 windowVisible=1 loading=0",
    "started fullScreen=1 visible=1 title=Zindo 3.2.0 minimum=1280x720",
    "requestQuit force=0",
    "maquillage::LayoutManager::saveSettings",
    "quit question Zindo beenden? message=",
    "velqa::PluginManager::stopPlugins",
    "velqa::AudioIO::setCallback none",
    "velqa::PluginManager::unloadPlugins true",
    "maquillage::LayoutManager::saveSettings",
    "shutdownProgram window=0",
    "velqa::AudioIO::stopRecording",
    "maquillage::LayoutManager::hideLayout",
    "velqa::MixerComponent::resetOutputs",
    "midi::MidiSetup::sendEventSet Shutdown",
    "velqa::releaseAnalysisPool",
    "midi::deleteControllerList",
    "midi::MidiSetup::deleteInstance",
    "midi::MidiInputs::deleteInstance",
    "velqa::MediaFormatManager::deleteInstance",
    "krelix::Module::deleteInstance",
    "mapped::releasePluginRegistry",
    "velqa::AudioIO::deleteInstance",
    "velqa::Q58Manager::deleteInstance",
    "tracks::unregisterTrackModel",
    "stuff::releaseCommandProviders",
    "velqa::releaseInputChannelPairs",
    "u_cleanup",
    "shutdownProgram done",
    "run -> 0",
};

TEST_F (StartupTest, a_first_start_runs_every_step_in_order_and_leaves_a_new_user_s_settings)
{
    const auto finished = run ({}, {}, { { "LANG", "de_DE.UTF-8" } });
    ASSERT_TRUE (finished.ended);
    expectInOrder (finished.log, firstStartOrder);
    EXPECT_TRUE (finished.log[findLine (finished.log, "started")].contains (expectedLimits()));

    // The start-up registrations are timed by the two traces around them, the only ones before
    // the user-interface initialisation.
    const int registrations = findLine (finished.log, "trace ");
    ASSERT_GE (registrations, 0);
    EXPECT_TRUE (finished.log[registrations].startsWith ("trace Start-up registrations... @ ")) << finished.log[registrations];
    EXPECT_TRUE (finished.log[registrations].contains ("StartupServices.cpp"));

    // The user-interface initialisation begins and ends with its traces, each with its place.
    const int first = findLine (finished.log, "trace Initializing");
    ASSERT_GE (first, 0);
    EXPECT_TRUE (finished.log[first].startsWith ("trace Initializing the application... @ "));
    EXPECT_TRUE (finished.log[first].fromFirstOccurrenceOf (" @ ", false, false).matchesWildcard ("*BrelvoxProgramStartup.cpp:* level 1", false));
    // Between them the start-up itself traces nothing else, and the collection module opens the
    // start-up collection once. (Other modules' lines, such as the sleep watcher's from its own
    // thread, may come at any moment of a loaded run: they are not the start-up's.)
    const int done = findLine (finished.log, "trace Application");
    ASSERT_GT (done, first);
    int startupLines = 0, openings = 0;
    for (int i = first + 1; i < done; ++i)
    {
        startupLines += finished.log[i].startsWith ("trace ") && finished.log[i].contains ("BrelvoxProgramStartup.cpp") ? 1 : 0;
        openings += finished.log[i].startsWith ("trace vmod::CollectionFiles::openStartupCollection") ? 1 : 0;
    }
    EXPECT_EQ (startupLines, 0) << finished.log.joinIntoString ("\n");
    EXPECT_EQ (openings, 1) << finished.log.joinIntoString ("\n");
    EXPECT_TRUE (finished.log[findLine (finished.log, "trace Application")].matchesWildcard ("*BrelvoxProgramStartup.cpp:* level 1", false));

    // The closing sets the mixer's meters back (the panel's own test counts the values) before
    // the controllers hear the shutdown.
    EXPECT_LT (findLine (finished.log, "velqa::MixerComponent::resetOutputs"), findLine (finished.log, "midi::MidiSetup::sendEventSet Shutdown"));
    EXPECT_EQ (countLines (finished.log, "quit question"), 1);

    // Two device choices: the automatic one ("autoSelect" is on unless the user turns it off),
    // then the first start's own.
    EXPECT_EQ (countLines (finished.log, "velqa::applyPresets"), 2);
    EXPECT_EQ (countLines (finished.log, "velqa::applyPresets automatic"), 1);
    expectInOrder (finished.log, { "velqa::applyPresets automatic", "velqa::applyPresets" });

    EXPECT_TRUE (getDataFolder().getChildFile ("Crashes").isDirectory());
    EXPECT_TRUE (getDataFolder().getChildFile ("Controllers/Keyboard").isDirectory());
    EXPECT_TRUE (getDataFolder().getChildFile ("Controllers/Midi").isDirectory());

    auto settings = readSettings();
    const std::map<juce::String, juce::String> expected {
        { "routingMode", "1" },
        { "inputRoutingMode", "0" },
        { "Control Deck Left", "0" },
        { "Control Deck Right", "0" },
        { "Left Deck controls A", "1" },
        { "Right Deck controls B", "1" },
        { "Enable Automatic Mode Switching", "1" },
        { "Enable Scratch in Master Tempo and Hybrid Modes", "1" },
        { "Control Media Left", "0" },
        { "Control Media Right", "0" },
        { "Input Level Left", "0" },
        { "Input Level Right", "0" },
        { "Input Gain Left", "0" },
        { "Input Gain Right", "0" },
        { "pitchModePlayerA", "1" },
        { "pitchModePlayerB", "1" },
        { "Language", "2" },
        { "Video Plugin Compatible", "1" },
        { "launchCount", "1" },
        { "mainWindowMaximized", "1" },
        { "programVersion", "3.2.0" },
    };

    for (const auto& [name, value] : expected)
        EXPECT_EQ (settings[name], value) << name;
}

TEST_F (StartupTest, a_second_start_keeps_the_user_s_settings_and_counts_the_launch)
{
    ASSERT_TRUE (run ({}).ended);

    auto settings = readSettings();
    settings["routingMode"] = "3";
    settings["Left Deck controls A"] = "0";
    settings["pitchModePlayerB"] = "0";
    settings["Language"] = "4";
    writeSettings (settings);
    const auto written = fingerprint (getSettingsFile());

    const auto finished = run ({});
    ASSERT_TRUE (finished.ended);

    expectInOrder (finished.log, juce::StringArray { "migratePreferences 0", "upgrade unchanged",
                                                     "initialiseBeforeUi settingsOnDisk=" + written, "launchCount=2 loading=1",
                                                     "launchCount=2 loading=0", "updatePluginState", "run -> 0" });
    EXPECT_EQ (findLine (finished.log, "applyFirstRunDefaults"), -1);

    const auto after = readSettings();
    EXPECT_EQ (after.at ("routingMode"), "3");
    EXPECT_EQ (after.at ("Left Deck controls A"), "0");
    EXPECT_EQ (after.at ("pitchModePlayerB"), "0");
    EXPECT_EQ (after.at ("Language"), "4");
    EXPECT_EQ (after.at ("launchCount"), "2");
}

TEST_F (StartupTest, an_older_settings_file_that_the_upgrade_changes_is_written_at_once)
{
    // No "Key Notation" yet: a file of an older version.
    writeSettings ({ { "routingMode", "2" }, { "launchCount", "7" } });
    const auto written = fingerprint (getSettingsFile());

    const auto finished = run ({});
    ASSERT_TRUE (finished.ended);

    const int initialise = findLine (finished.log, "initialiseBeforeUi settingsOnDisk=");
    ASSERT_GE (initialise, 0);
    expectInOrder (finished.log, { "migratePreferences 0", "upgrade changed" });
    EXPECT_NE (finished.log[initialise], "initialiseBeforeUi settingsOnDisk=" + written + " controlCentre=0");
    EXPECT_NE (finished.log[initialise], "initialiseBeforeUi settingsOnDisk=none controlCentre=0");

    EXPECT_EQ (readSettings().at ("launchCount"), "8");
    EXPECT_EQ (readSettings().at ("routingMode"), "2");
}

TEST_F (StartupTest, without_external_control_or_midi_settings_a_first_start_writes_only_routing_pitch_and_language)
{
    const auto finished = run ({ "no-external-control", "variant3" });
    ASSERT_TRUE (finished.ended);

    expectInOrder (finished.log, { "velqa::BrelvoxSettingsProvider 3", "registerSettings done externalControl=0 midiSettings=0",
                                   "applyFirstRunDefaults", "run -> 0" });
    EXPECT_EQ (findLine (finished.log, "velqa::MidiSettings"), -1);

    auto settings = readSettings();
    EXPECT_EQ (settings["routingMode"], "1");
    EXPECT_EQ (settings["pitchModePlayerA"], "1");
    EXPECT_EQ (settings["pitchModePlayerB"], "1");
    EXPECT_EQ (settings["Language"], "-1") << "LANG=C names no language the program speaks";
    EXPECT_EQ (settings["inputRoutingMode"], "0");

    // The external-control settings keep their defaults and, unsupported, are not even written.
    EXPECT_EQ (settings.count ("Left Deck controls A"), 0u);
    EXPECT_EQ (settings.count ("Control Deck Left"), 0u);
}

TEST_F (StartupTest, artwork_retrievals_alone_do_not_make_the_quit_ask)
{
    const auto finished = run ({ "artwork-only" });
    ASSERT_TRUE (finished.ended);
    expectInOrder (finished.log, { "started", "requestQuit force=0", "shutdownProgram done", "run -> 0" });
    EXPECT_EQ (countLines (finished.log, "quit question"), 0);
}

TEST_F (StartupTest, a_text_handed_over_during_the_start_up_waits_for_the_window)
{
    const auto finished = run ({ "handover-during-start" });
    ASSERT_TRUE (finished.ended);
    expectInOrder (finished.log, { "handed over during the start: yes", "migratePreferences 1", "updatePluginState",
                                   "openUri zindo://early windowVisible=1", "run -> 0" });
    EXPECT_EQ (countLines (finished.log, "openUri"), 1);
}

TEST_F (StartupTest, a_skin_setting_changed_during_the_run_is_in_the_settings_file_after_the_quit)
{
    const auto finished = run ({ "skin-setting" });
    ASSERT_TRUE (finished.ended);

    // The entry holds the states as an XML text.
    settings::SettingsStore file (getSettingsFile());
    ASSERT_FALSE (file.wasUnreadable()) << file.getReadError();
    const auto xml = juce::parseXML (file.getValue ("Maquillage DataSources Settings"));
    ASSERT_NE (xml, nullptr) << getSettingsFile().loadFileAsString();
    EXPECT_EQ (xml->getTagName(), "maquillageDatasourceSettings");

    juce::PropertySet states;
    states.restoreFromXml (*xml);
    EXPECT_EQ (states.getValue ("data://deck/1/view"), "waveform zoom=4");

    // The next start gives the skin its states back.
    const auto again = run ({});
    ASSERT_TRUE (again.ended);
    EXPECT_TRUE (getSettingsFile().loadFileAsString().contains ("waveform zoom=4"));
}

TEST_F (StartupTest, a_stored_automatic_device_choice_happens_once_during_the_start_up)
{
    ASSERT_TRUE (run ({}).ended);

    auto settings = readSettings();
    settings["autoSelect"] = "1";
    writeSettings (settings);

    const auto finished = run ({ "toggle-autoselect" });
    ASSERT_TRUE (finished.ended);

    EXPECT_EQ (countLines (finished.log, "velqa::applyPresets"), 1);
    EXPECT_EQ (countLines (finished.log, "velqa::applyPresets automatic"), 1);
    expectInOrder (finished.log, { "velqa::AudioIO::getInstance", "registerSettings done", "velqa::applyPresets automatic",
                                   "createMainComponent", "started", "autoSelect toggled", "run -> 0" });
}

TEST_F (StartupTest, a_second_instance_hands_its_command_line_over_and_ends_without_starting)
{
    zindo::test::LoopbackHttpStub updateService;
    updateService.setAnswer (200, "<?xml version=\"1.0\"?><answer/>");
    const auto serviceAddress = "http://127.0.0.1:" + std::to_string (updateService.getPort());

    auto first = start ({ "wait" }, {}, { { "ZINDO_UPDATE_URL", serviceAddress } });
    ASSERT_TRUE (waitUntilReady (first)) << finish (first, 0).log.joinIntoString ("\n").toStdString();

    const auto second = run ({}, { "control://mixer?name=VolumeA", "two words" });

    ASSERT_TRUE (second.ended);
    EXPECT_EQ (second.log, juce::StringArray ("run -> 0")) << "nothing initialised, no window";

    // The text reaches the first one's message thread after the second has ended: the signal
    // comes once it has (on a loaded machine it came first, and the test read it as lost).
    const juce::File opened (first.ready.getFullPathName() + ".opened");
    for (int waited = 0; ! opened.existsAsFile() && waited < 30000; waited += 20)
        juce::Thread::sleep (20);

    // The update check asks once, after the start-up.
    for (int waited = 0; updateService.getRequestCount() == 0 && waited < 10000; waited += 20)
        juce::Thread::sleep (20);

    ASSERT_EQ (kill (first.pid, SIGTERM), 0);
    const auto finished = finish (first);
    ASSERT_TRUE (finished.ended);

    expectInOrder (finished.log, { "started", "openUri control://mixer?name=VolumeA \"two words\" windowVisible=1",
                                   "requestQuit force=1", "shutdownProgram done", "run -> 0" });
    EXPECT_EQ (finished.log[findLine (finished.log, "started")].contains ("updateCheck=1"), true);

    const auto requests = updateService.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].path, "/request.php");
    EXPECT_NE (requests[0].body.find ("applicationId=ZINDO"), std::string::npos);
    EXPECT_NE (requests[0].body.find ("version=3.2.0.3"), std::string::npos);

    EXPECT_EQ (readSettings().at ("launchCount"), "1") << "the settings are written on a signal's quit too";
}

TEST_F (StartupTest, the_application_without_a_window_opens_the_settings_and_the_engine_only)
{
    auto child = start ({ "invisible" });
    ASSERT_TRUE (waitUntilReady (child)) << finish (child, 0).log.joinIntoString ("\n").toStdString();
    ASSERT_EQ (kill (child.pid, SIGTERM), 0);

    const auto finished = finish (child);
    ASSERT_TRUE (finished.ended);

    expectInOrder (finished.log, { "createSettings", "initialiseBeforeUi settingsOnDisk=none controlCentre=0",
                                   "velqa::AudioIO::getInstance", "initialiseBeforeUi done", "started invisible",
                                   "requestQuit force=1", "shutdownProgram window=0", "shutdownProgram done", "run -> 0" });

    for (const char* absent : { "createSplashScreen", "migratePreferences", "registerSettings", "createMainComponent", "trace Initializing" })
        EXPECT_EQ (findLine (finished.log, absent), -1) << absent;
}

TEST_F (StartupTest, a_termination_signal_at_any_moment_of_start_up_or_shutdown_ends_the_program_with_code_0_and_no_dump)
{
    // Milliseconds after the handler is armed (start-up), or after the window is up, when a
    // second signal follows the first so that it lands in the shutdown.
    struct Moment
    {
        int delayMs;
        bool afterStart;
        int secondSignalMs;
    };

    const Moment moments[] { { 0, false, -1 },  { 2, false, -1 },  { 10, false, -1 }, { 40, false, -1 },
                             { 120, false, -1 }, { 300, false, -1 }, { 700, false, -1 }, { 0, true, -1 },
                             { 0, true, 0 },     { 0, true, 5 },    { 0, true, 30 },   { 0, true, 100 } };

    juce::Random random (1234);

    for (const auto& moment : moments)
    {
        const auto crashes = getDataFolder().getChildFile ("Crashes");
        auto child = start ({ "armed", "wait" });
        const juce::File armed (child.ready.getFullPathName() + ".armed");

        for (int waited = 0; ! armed.existsAsFile() && waited < 30000; waited += 1)
            juce::Thread::sleep (1);

        if (moment.afterStart)
        {
            ASSERT_TRUE (waitUntilReady (child));
        }

        // A little jitter around each moment, so that repeated runs probe its neighbourhood.
        juce::Thread::sleep (moment.delayMs + random.nextInt (3));
        ASSERT_EQ (kill (child.pid, SIGTERM), 0);

        if (moment.secondSignalMs >= 0)
        {
            juce::Thread::sleep (moment.secondSignalMs);
            kill (child.pid, SIGTERM);
        }

        const auto finished = finish (child);
        const auto context = "moment " + std::to_string (moment.delayMs) + " ms" + (moment.afterStart ? " after start" : "")
                             + (moment.secondSignalMs >= 0 ? ", second signal after " + std::to_string (moment.secondSignalMs) : "")
                             + "\n" + finished.log.joinIntoString ("\n").toStdString();
        ASSERT_TRUE (finished.ended) << context;
        EXPECT_TRUE (WIFEXITED (finished.status) && WEXITSTATUS (finished.status) == 0) << context;
        EXPECT_NE (findLine (finished.log, "run -> 0"), -1) << context;
        EXPECT_EQ (crashes.getNumberOfChildFiles (juce::File::findFiles), 0) << context;
    }
}

} // namespace
