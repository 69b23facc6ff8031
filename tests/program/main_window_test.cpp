#include "core/DisplaySession.h"
#include "program/MainWindowApplication.h"
#include "program/ProgramSettingsProvider.h"
#include "settings/IntPairPropertyValue.h"
#include "settings/SettingsFile.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <utility>

using program::Program;
using program::ProgramSettingsProvider;
using settings::PropertyValue;
using MainWindow = Program::MainWindowApplication::Window;

namespace
{

/** A program that only shows one plain component, with its settings in a temporary file. */
class WindowProgram : public Program
{
public:
    WindowProgram()
        : Program ("WindowTest", "Brelvox", "com.brelvox.windowtest", program::Version (3, 2, 0, "Release"), juce::URL(),
                   juce::URL())
    {
    }

    int runApplication() override { return 0; }

    juce::Component* createMainComponent (vice::KioskController& kiosk, vice::Window& window) override
    {
        ++componentsCreated;
        kioskGiven = &kiosk;
        windowGiven = &window;
        return &content;
    }

    using Program::setRunningApplication;
    using Program::setSettingsManager;

    juce::Component content;
    int componentsCreated = 0;
    vice::KioskController* kioskGiven = nullptr;
    vice::Window* windowGiven = nullptr;
};

/** Stands for the framework application: says whether the start-up runs and records quit
    requests. */
class FakeApplication : public Program::Application
{
public:
    using Program::Application::Application;

    void systemRequestedQuit (bool force) override { quitRequests.add (force ? "forced" : "not forced"); }
    bool isStarting() const override { return starting; }

    bool starting = false;
    juce::StringArray quitRequests;
};

class RefusingKiosk : public vice::KioskController
{
public:
    bool enterKioskMode() override
    {
        ++requests;
        return false;
    }

    int requests = 0;
};

class MainWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE (core::openDisplaySession()); }

    void SetUp() override
    {
        auto& defaults = program.getWindowDefaults();
        defaults.maximumWidth = 1920;
        defaults.maximumHeight = 1080;

        program.setSettingsManager (std::make_unique<settings::SettingsFile> (settings::CmdLineOptions(), file.getFile()));
        ProgramSettingsProvider provider (defaults, program.getVersion());
        store().registerProvider (provider);
        program.setRunningApplication (&application);
    }

    void TearDown() override
    {
        window.reset();
        program.setRunningApplication (nullptr);
        program.setSettingsManager (nullptr);
    }

    settings::SettingsFile& store() { return *program.getSettingsManager(); }

    /** The file's values (none: every default) become the settings, as in the start-up's load
        phases; a test sets what it stores afterwards. */
    void load()
    {
        store().loadPhase (false, false);
        store().loadPhase (true, true);
    }

    void storePair (int key, int first, int second)
    {
        store().setProperty (key, PropertyValue (settings::IntPairPropertyValue (first, second)));
    }

    juce::Point<int> pair (int key)
    {
        const auto* value = store().getProperty (key).getCustomAs<settings::IntPairPropertyValue>();
        return value != nullptr ? juce::Point<int> (value->getFirst(), value->getSecond()) : juce::Point<int>();
    }

    bool flag (int key) { return store().getProperty (key).getBool(); }

    /** The window is built inside the start-up, as the application builds it. */
    void open (std::unique_ptr<vice::KioskController> kiosk = nullptr)
    {
        const bool wasStarting = std::exchange (application.starting, true);
        window = std::make_unique<MainWindow> (program, std::move (kiosk));
        application.starting = wasStarting;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::TemporaryFile file { ".settings" };
    WindowProgram program;
    FakeApplication application { program };
    std::unique_ptr<MainWindow> window;
};

TEST_F (MainWindowTest, opens_with_the_program_content_within_the_limits_at_the_stored_bounds)
{
    load();
    open();

    EXPECT_EQ (program.componentsCreated, 1);
    EXPECT_EQ (program.windowGiven, window.get());
    EXPECT_EQ (program.kioskGiven, &window->getKioskController());
    EXPECT_EQ (window->getContentComponent(), &program.content);
    EXPECT_EQ (window->getName(), "WindowTest 3.2.0");

    auto* limits = window->getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 1280);
    EXPECT_EQ (limits->getMinimumHeight(), 720);
    EXPECT_EQ (limits->getMaximumWidth(), 1920);
    EXPECT_EQ (limits->getMaximumHeight(), 1080);

    EXPECT_FALSE (window->isFullScreen());
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (100, 100, 1280, 720));
}

TEST_F (MainWindowTest, a_stored_size_beyond_the_limits_is_clamped_and_a_maximised_window_opens_full_screen)
{
    load();
    storePair (ProgramSettingsProvider::mainWindowSize, 5000, 300);
    storePair (ProgramSettingsProvider::mainWindowPosition, 10, 20);
    open();

    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (10, 20, 1920, 720));
    window.reset();

    store().setProperty (ProgramSettingsProvider::mainWindowMaximized, PropertyValue (true));
    open();
    EXPECT_TRUE (window->isFullScreen());

    // It covers the screen's work area even where no window manager answers the request (as
    // on this bare X server), within the limits.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto area = display->userArea;
    EXPECT_EQ (window->getScreenBounds(),
               area.withSize (juce::jmin (area.getWidth(), 1920), juce::jmax (720, juce::jmin (area.getHeight(), 1080))));
}

TEST_F (MainWindowTest, maximising_through_the_setting_covers_the_work_area_and_leaving_it_restores_the_size)
{
    load();
    open();
    ASSERT_EQ (window->getBounds(), juce::Rectangle<int> (100, 100, 1280, 720));

    store().setProperty (ProgramSettingsProvider::mainWindowMaximized, PropertyValue (true));
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_EQ (window->getScreenBounds().getTopLeft(), area.getTopLeft());
    EXPECT_EQ (window->getWidth(), juce::jlimit (1280, 1920, area.getWidth()));

    store().setProperty (ProgramSettingsProvider::mainWindowMaximized, PropertyValue (false));
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (100, 100, 1280, 720));
}

TEST_F (MainWindowTest, bounds_are_stored_only_after_the_start_up)
{
    load();
    application.starting = true;
    open();

    // What the window does until the start-up ends (the splash screen goes, the window shows).
    window->setBounds (300, 200, 1400, 800);
    EXPECT_EQ (pair (ProgramSettingsProvider::mainWindowPosition), juce::Point<int> (100, 100));
    EXPECT_EQ (pair (ProgramSettingsProvider::mainWindowSize), juce::Point<int> (1280, 720));

    application.starting = false;
    window->setBounds (320, 210, 1500, 900);
    EXPECT_EQ (pair (ProgramSettingsProvider::mainWindowPosition), juce::Point<int> (320, 210));
    EXPECT_EQ (pair (ProgramSettingsProvider::mainWindowSize), juce::Point<int> (1500, 900));
    EXPECT_FALSE (flag (ProgramSettingsProvider::mainWindowMaximized));

    window->setFullScreen (true);
    EXPECT_TRUE (flag (ProgramSettingsProvider::mainWindowMaximized));
    EXPECT_EQ (pair (ProgramSettingsProvider::mainWindowSize), juce::Point<int> (1500, 900)) << "a full screen is no size";
}

TEST_F (MainWindowTest, changed_settings_move_resize_and_maximise_the_window)
{
    load();
    open();

    storePair (ProgramSettingsProvider::mainWindowPosition, 40, 50);
    EXPECT_EQ (window->getPosition(), juce::Point<int> (40, 50));

    storePair (ProgramSettingsProvider::mainWindowSize, 1600, 300);
    EXPECT_EQ (window->getBounds().getWidth(), 1600);
    EXPECT_EQ (window->getBounds().getHeight(), 720);

    store().setProperty (ProgramSettingsProvider::mainWindowMaximized, PropertyValue (true));
    EXPECT_TRUE (window->isFullScreen());

    // Full screen: stored positions and sizes wait until the window leaves it.
    storePair (ProgramSettingsProvider::mainWindowPosition, 60, 70);
    EXPECT_TRUE (window->isFullScreen());

    store().setProperty (ProgramSettingsProvider::mainWindowMaximized, PropertyValue (false));
    EXPECT_FALSE (window->isFullScreen());
}

TEST_F (MainWindowTest, a_refused_kiosk_request_turns_the_setting_off)
{
    load();
    store().setProperty (ProgramSettingsProvider::mainWindowKioskMode, PropertyValue (true));

    auto kiosk = std::make_unique<RefusingKiosk>();
    auto* refusing = kiosk.get();
    open (std::move (kiosk));

    EXPECT_EQ (refusing->requests, 1);
    EXPECT_FALSE (flag (ProgramSettingsProvider::mainWindowKioskMode));
}

TEST_F (MainWindowTest, in_kiosk_mode_bounds_are_not_stored_and_a_stored_size_goes_to_the_kiosk_controller)
{
    load();
    store().setProperty (ProgramSettingsProvider::mainWindowKioskMode, PropertyValue (true));
    open();

    ASSERT_TRUE (window->isKioskMode());
    EXPECT_TRUE (flag (ProgramSettingsProvider::mainWindowKioskMode));

    window->setTopLeftPosition (5, 6);
    EXPECT_EQ (pair (ProgramSettingsProvider::mainWindowPosition), juce::Point<int> (100, 100));

    storePair (ProgramSettingsProvider::mainWindowSize, 1500, 800);
    EXPECT_EQ (window->getKioskController().getStoredBounds(), "100 100 1500 800");
}

TEST_F (MainWindowTest, the_close_button_asks_the_application_to_quit_without_force)
{
    load();
    open();

    window->closeButtonPressed();
    EXPECT_EQ (application.quitRequests, juce::StringArray ("not forced"));
}

TEST_F (MainWindowTest, tooltips_of_the_content_are_shown_translated_while_the_window_lives)
{
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: Deutsch\n\"word\" = \"Wort\"", false));
    load();
    open();

    juce::Label label;
    label.setBounds (10, 10, 100, 20);
    label.setTooltip ("...word");
    program.content.addAndMakeVisible (label);

    // Tooltips show only while the program is the active application.
    window->setVisible (true);
    window->toFront (true);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([] { return juce::Process::isForegroundProcess(); }, 3000));

    EXPECT_EQ (window->getTooltipWindow().getTipFor (label), "Wort...");

    program.content.removeChildComponent (&label);
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST (MainWindowLimits, the_maximum_follows_the_largest_display_but_never_falls_below_the_minimum)
{
    struct Case
    {
        juce::Rectangle<int> display;
        int maximumWidth;
        int maximumHeight;
    };

    const Case cases[] = {
        { { 1920, 1080 }, 1920, 1080 },
        { { 2560, 1440 }, 2560, 1440 },
        { { 1024, 768 }, 1280, 768 },
        { { 800, 600 }, 1280, 720 },
        { {}, 1280, 720 },
    };

    for (const auto& c : cases)
    {
        program::WindowDefaults defaults;
        Program::MainWindowApplication::fitMaximumToDisplays (defaults, c.display);
        EXPECT_EQ (defaults.maximumWidth, c.maximumWidth) << c.display.toString();
        EXPECT_EQ (defaults.maximumHeight, c.maximumHeight) << c.display.toString();
    }
}

} // namespace
