#pragma once

#include "program/Version.h"
#include "program/WindowDefaults.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace control
{
class AliasTranslator;
class ControlCenter;
} // namespace control

namespace juce
{
class Component;
class SplashScreen;
} // namespace juce

namespace maquillage
{
class GuiActionManager;
}

namespace settings
{
class SettingsFile;
class SettingsUpgrader;
} // namespace settings

namespace task
{
class TaskManager;
}

namespace velqa
{
class AboutWindow;
}

namespace vice
{
class KioskController;
class Window;
} // namespace vice

namespace program
{

class CommandLineParser;

/** The root of the process: one program object exists from the start of the process entry to
    its end. It knows the program's identity (name, company, application id, version, web
    pages), parses the command line, and owns the settings store and the control centre while
    the application runs. Everything that differs between the generic frame, the DJ program and
    the shipped product is a virtual operation.

    Construction registers the object as the process's program (getInstance); there must be
    only one at a time. Message thread only, except getInstance and the identity getters,
    which answer constant data. Not copyable. */
class Program
{
public:
    /** The framework application that runs the program's message loop. It exists only while
        runApplication runs, and the program points at it meanwhile. */
    class Application
    {
    public:
        explicit Application (Program& owner) noexcept : program (owner) {}
        virtual ~Application() = default;

        Program& getProgram() const noexcept { return program; }

        /** Shows the text as the main window's title; nothing while there is no window. */
        virtual void setWindowTitle (const juce::String&) {}

        /** Asks the program to quit (see Program::requestQuit); when it agrees, the framework
            leaves its message loop soon after. The main window's close button asks with force
            false, a termination signal with force true. Nothing here. Message thread. */
        virtual void systemRequestedQuit (bool /*force*/) {}

        /** True while the framework is still running the application's start-up; false
            here. */
        virtual bool isStarting() const { return false; }

    protected:
        Program& program;

        /** The flag of the last quit request that the program accepted. */
        int quitFlag = 0;

        JUCE_DECLARE_NON_COPYABLE (Application)
    };

    /** The windowed application and the one without a window (both in
        MainWindowApplication.h). */
    class MainWindowApplication;
    class InvisibleApplication;

    /** What runApplication runs. */
    enum ApplicationMode
    {
        windowedMode = 0,
        invisibleMode = 1
    };

    /** The web pages are kept as given; translations may replace them (see getWebPageUrl). */
    Program (const juce::String& name, const juce::String& companyShortName, const juce::String& applicationId,
             const Version& version, const juce::URL& productsPage, const juce::URL& controllersPage);

    /** Deletes the control centre and the settings store if the application left them, the
        store first, and stops being the process's program. */
    virtual ~Program();

    /** The process's program object; null before it is built and after it is destroyed. */
    static Program* getInstance() noexcept;

    //==============================================================================
    /** Full name, a blank and the version's numbers: "Zindo 3.2.0". */
    virtual juce::String getTitle() const;

    /** The product code of the update check; empty when the program has none. */
    virtual juce::String getUpperCaseName() const;

    /** The company short name here; a program class may give a fuller name. */
    virtual juce::String getCompanyName() const;

    /** The user application-data folder joined with the company short name. Not created. */
    virtual juce::File getDataFolder() const;

    /** The program name with the extension "settings" in the data folder. */
    virtual juce::File getSettingsFile() const;

    /** Shown in parentheses after the title when not empty; empty here. */
    virtual juce::String getTitleSuffix() const;

    /** The main component's name and " - " when there is one, then the title, then the
        suffix in parentheses when there is one. */
    virtual juce::String getWindowTitle() const;

    /** Appended to the help text when not empty; empty here. */
    virtual juce::String getHelpNotes() const;

    /** Company short name, title and copyright line on one line, a blank line, then the usage
        line, then the help notes after another blank line when there are some. */
    virtual juce::String getHelpText() const;

    /** The name of the component the main window shows; empty here. */
    virtual juce::String getMainComponentName() const;

    /** Whether a second start hands its command line to the running instance; false here. */
    virtual bool isSingleInstance() const;

    /** Declares what the command line may hold: here the flags "help" (-h) and "usage" (-u)
        and a free argument list. A program class replaces the declaration entirely. */
    virtual void declareOptions (CommandLineParser& parser) const;

    /** Runs the application until the user quits; the result is the process's exit code. */
    virtual int runApplication() = 0;

    /** A text handed over by a second start of the program (its command line), or an address
        of the program's own; nothing here. Message thread. */
    virtual void openUri (const juce::String& text);

    /** The user-interface initialisation: builds what the main window shows and answers it
        (owned by the program; the window only shows it), or null. Called once, inside the main
        window's construction, with the window's kiosk controller and the window. Null here. */
    virtual juce::Component* createMainComponent (vice::KioskController& kioskController, vice::Window& window);

    /** Takes over what a former version left, when this version has no settings file yet;
        true when it ran. Before the settings store exists. False here. */
    virtual bool migratePreferences();

    /** The splash screen shown during the start-up, or null. It deletes itself (it is also
        deleted at JUCE's shutdown); the application deletes it when the main window is about
        to be shown. Null here. */
    virtual juce::SplashScreen* createSplashScreen();

    /** The very first start only (no settings file before it), after the window is shown:
        the settings a new user starts with. Answers whether the sound card came up. Nothing
        here, and true. */
    virtual bool applyFirstRunDefaults();

    /** After the first-run defaults: brings the video plug-in's state in line. Nothing here. */
    virtual void updatePluginState();

    /** Declares every setting and setting group of the program to the settings store, after
        the program's own provider. Nothing here. */
    virtual void registerSettings();

    /** A quit request (the window's close button, the system): true when the program may quit.
        A forced request may not ask the user. True here. */
    virtual bool requestQuit (bool force);

    /** What must exist before the control centre and the window: registries, the engine, the
        default look and feel. Answers 0. Nothing here. */
    virtual int initialiseBeforeUi();

    /** The program's teardown, after the main window is gone and the settings are saved.
        Nothing here. */
    virtual void shutdownProgram();

    /** A new settings store over getSettingsFile, with no command-line overrides. */
    virtual std::unique_ptr<settings::SettingsFile> createSettings();

    /** The copyright years of the copyright line. */
    virtual juce::String getCopyrightYears() const;

    /** The program's pool of background workers; none here. */
    virtual task::TaskManager* getTaskManager();

    /** What rewrites the settings of older versions; none here. */
    virtual settings::SettingsUpgrader* getSettingsUpgrader();

    /** The skin's script host, which also hears the main window's keys; none here. */
    virtual maquillage::GuiActionManager* getGuiActionManager() const;

    /** A new about window, owned by the caller until JUCE deletes it at shutdown; none here. */
    virtual velqa::AboutWindow* createAboutWindow();

    //==============================================================================
    const juce::String& getName() const noexcept { return name; }

    /** The name, a blank and the build stage ("Zindo Beta2"); the name alone for a release. */
    juce::String getFullName() const;

    const juce::String& getCompanyShortName() const noexcept { return companyShortName; }
    const juce::String& getApplicationId() const noexcept { return applicationId; }
    const Version& getVersion() const noexcept { return version; }

    /** The products page, or the compatible-controllers page when asked for. Its text goes
        through the translation table, so that a translation can name a page of its own. */
    juce::URL getWebPageUrl (bool compatibleControllers) const;

    WindowDefaults& getWindowDefaults() noexcept { return windowDefaults; }
    const WindowDefaults& getWindowDefaults() const noexcept { return windowDefaults; }

    /** The arguments of the run, the executable's path first; empty before run. */
    const juce::StringArray& getArguments() const noexcept { return arguments; }

    /** Null while no application runs. */
    control::ControlCenter* getControlCenter() const noexcept { return controlCenter.get(); }

    /** The translator of alias texts (not owned). */
    void setAliasTranslator (control::AliasTranslator* translator) noexcept { aliasTranslator = translator; }
    control::AliasTranslator* getAliasTranslator() const noexcept { return aliasTranslator; }

    /** The settings store; null while no application runs. */
    settings::SettingsFile* getSettingsManager() const noexcept { return settingsStore.get(); }

    /** "Copyright", the copyright sign, the years, a blank and the company name. */
    juce::String getCopyrightLine() const;

    /** The executable's file name, a blank and the usage syntax of declareOptions. */
    juce::String getUsage() const;

    /** Parses the arguments (the executable's path first), then prints the usage or the help
        when asked, or starts the application. A rejected command line prints the error and the
        usage line and answers CommandLineParser::badCommandLineExitCode; help and usage answer
        0; otherwise the answer is runApplication's. Called once. */
    int run (const juce::StringArray& arguments);

    /** Hands getWindowTitle to the running application, if any. */
    void updateWindowTitle();

    /** Runs the framework application of the mode until it quits and answers its exit code:
        the windowed application, or the one without a window (the settings and the pre-window
        initialisation only). When the program is single-instance and another instance of it
        runs for this user, the command line is handed to that instance instead and the answer
        is 0 at once, with nothing started. A start that cannot run (an unsafe settings folder,
        a hand-over that failed while the other instance lives, no X display for a window) says
        why in one line on standard error and answers 1. Message thread (the thread that
        becomes it). */
    int runApplication (ApplicationMode mode);

    /** The application while it runs, null otherwise (not owned). */
    Application* getRunningApplication() const noexcept { return runningApplication; }

protected:
    /** Set by the application while it runs (not owned). */
    void setRunningApplication (Application* application) noexcept { runningApplication = application; }

    /** The application hands over the store and the centre it created, and takes them back
        (null) to delete them in its shutdown order. */
    void setSettingsManager (std::unique_ptr<settings::SettingsFile> store);
    void setControlCenter (std::unique_ptr<control::ControlCenter> centre);

    /** Called just before the store is deleted (replaced or taken back): whatever a program
        class keeps of it by pointer lets go here. Nothing by default. */
    virtual void settingsStoreLeaving (settings::SettingsFile& store);

private:
    WindowDefaults windowDefaults;
    Application* runningApplication = nullptr;
    juce::String name;
    juce::String companyShortName;
    juce::String applicationId;
    juce::URL productsPage;
    juce::URL controllersPage;
    Version version;
    juce::StringArray arguments;
    // Members die in reverse order: the store goes before the centre, the order of the
    // application's own shutdown.
    std::unique_ptr<control::ControlCenter> controlCenter;
    control::AliasTranslator* aliasTranslator = nullptr;
    std::unique_ptr<settings::SettingsFile> settingsStore;

    JUCE_DECLARE_NON_COPYABLE (Program)
};

} // namespace program
