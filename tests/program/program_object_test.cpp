#include "babylon/Languages.h"
#include "babylon/Localisation.h"
#include "program/CommandLineArguments.h"
#include "program/CommandLineParser.h"
#include "program/MessageMemoryFactory.h"
#include "program/MessageMemoryPoolFactory.h"
#include "program/ui/ProgramEditor.h"
#include "program/ZindoReleaseProgram.h"
#include "settings/SettingsFile.h"

#include "program/SettingsUpgrader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using program::Program;
using program::Version;

namespace
{

/** The generic frame with its own declarations ("help", "usage", a free list). */
class FrameProgram : public Program
{
public:
    explicit FrameProgram (const Version& version = Version (1, 4, 2, "Release"))
        : Program ("Tester", "Acme", "com.acme.tester", version, juce::URL ("https://acme.example/products"),
                   juce::URL ("https://acme.example/controllers"))
    {
    }

    int runApplication() override
    {
        ++applicationRuns;
        return 7;
    }

    juce::String getMainComponentName() const override { return componentName; }
    juce::String getTitleSuffix() const override { return suffix; }

    juce::String componentName;
    juce::String suffix;
    int applicationRuns = 0;
};

/** A frame whose argument list needs two words, so that a command line can be rejected. */
class StrictProgram : public FrameProgram
{
public:
    void declareOptions (program::CommandLineParser& parser) const override
    {
        parser.addFlag ("help", "help", 'h');
        parser.addArgumentList ("files", 2, 0);
    }
};

/** The product, with what the tests must reach. */
class TestZindo : public ZindoReleaseProgram
{
public:
    using Program::setRunningApplication;
    using Program::setSettingsManager;

    // The product would now start the windowed application; these tests only need to see that
    // the run reaches it.
    int runApplication() override
    {
        ++applicationRuns;
        return 0;
    }

    void showEditorNamed (const juce::String& name)
    {
        mainEditor = std::make_unique<brelvox::ProgramEditor> (*this, nullptr);
        mainEditor->setName (name);
    }

    int applicationRuns = 0;
};

/** A product build of another stage. */
class StagedZindo : public ZindoProgram
{
public:
    explicit StagedZindo (const juce::String& stage)
        : ZindoProgram (Version (3, 2, 0, stage), "Zindo", ZindoReleaseProgram::applicationId)
    {
    }
};

class RecordingApplication : public Program::Application
{
public:
    using Program::Application::Application;

    void setWindowTitle (const juce::String& title) override { titles.add (title); }

    juce::StringArray titles;
};

juce::StringArray commandLine (const char* executable, std::initializer_list<const char*> words)
{
    juce::StringArray arguments { executable };

    for (auto* word : words)
        arguments.add (word);

    return arguments;
}

struct RunResult
{
    int exitCode = -1;
    std::string output;
};

RunResult runCapturingOutput (Program& program, const juce::StringArray& arguments)
{
    RunResult result;
    testing::internal::CaptureStdout();
    result.exitCode = program.run (arguments);
    result.output = testing::internal::GetCapturedStdout();
    return result;
}

/** JUCE finds the user application-data folder (~/.config) through HOME. */
class ScopedHome
{
public:
    ScopedHome() : previous (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "")
    {
        home.getFile().createDirectory();
        setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHome() { setenv ("HOME", previous.c_str(), 1); }

    juce::File getConfigFolder() const { return home.getFile().getChildFile (".config"); }

private:
    std::string previous;
    juce::TemporaryFile home;
};

const juce::String baseUsage = "[ -h | help ] [ -u | usage ] [ -- ] [ ... ]  ";
const juce::String copyrightSign = juce::CharPointer_UTF8 ("\xc2\xa9");

} // namespace

//==============================================================================
TEST (ProgramRun, TheFramePrintsUsageOrHelpOrStartsTheApplication)
{
    const auto usageLine = "Tester " + baseUsage;

    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        juce::String output;
        int exitCode;
        int applicationRuns;
    };

    const juce::String help = "Acme Tester 1.4.2 Copyright " + copyrightSign + " 2014-2024 Acme\n\n" + usageLine + "\n";

    const std::vector<Case> cases {
        { "no arguments", commandLine ("/opt/acme/bin/Tester", {}), {}, 7, 1 },
        { "positional words", commandLine ("/opt/acme/bin/Tester", { "a.zindodb", "help", "-help" }), {}, 7, 1 },
        { "a flag's case matters", commandLine ("/opt/acme/bin/Tester", { "-H" }), {}, 7, 1 },
        { "short usage", commandLine ("/opt/acme/bin/Tester", { "-u" }), usageLine, 0, 0 },
        { "usage met first", commandLine ("/opt/acme/bin/Tester", { "--usage", "-h" }), usageLine, 0, 0 },
        { "relative executable", commandLine ("bin/../Tester", { "-u" }), usageLine, 0, 0 },
        { "short help", commandLine ("/opt/acme/bin/Tester", { "-h" }), help, 0, 0 },
        { "help met first", commandLine ("/opt/acme/bin/Tester", { "--help", "--usage" }), help, 0, 0 },
    };

    for (const auto& c : cases)
    {
        FrameProgram program;
        const auto result = runCapturingOutput (program, c.arguments);

        EXPECT_EQ (result.output, c.output.toStdString()) << c.name;
        EXPECT_EQ (result.exitCode, c.exitCode) << c.name;
        EXPECT_EQ (program.applicationRuns, c.applicationRuns) << c.name;
        EXPECT_EQ (program.getArguments(), c.arguments) << c.name;
    }
}

TEST (ProgramRun, ARejectedCommandLinePrintsTheErrorAndUsageAndFails)
{
    StrictProgram program;
    const auto result = runCapturingOutput (program, commandLine ("/opt/acme/bin/Tester", { "only-one" }));

    EXPECT_EQ (result.output, "Error: Bad command line.\nTester [ -h | help ] [ -- ] < files > < files > [ ... ]  \n");
    EXPECT_EQ (result.exitCode, program::CommandLineParser::badCommandLineExitCode);
    EXPECT_NE (result.exitCode, 0);
    EXPECT_EQ (program.applicationRuns, 0);
}

TEST (ProgramRun, TheHelpNotesFollowTheUsage)
{
    class NotedProgram : public FrameProgram
    {
    public:
        juce::String getHelpNotes() const override { return "Files are opened in order."; }
    };

    NotedProgram program;
    const auto result = runCapturingOutput (program, commandLine ("/opt/acme/bin/Tester", { "-h" }));

    EXPECT_TRUE (juce::String (result.output).endsWith (baseUsage + "\n\nFiles are opened in order.\n")) << result.output;
}

TEST (ProgramRun, TheProductTakesEveryWordAsACollectionToOpen)
{
    for (const auto& arguments : { commandLine ("/usr/bin/Zindo", { "--help" }),
                                   commandLine ("/usr/bin/Zindo", { "-u", "-h" }),
                                   commandLine ("/usr/bin/Zindo", { "--", "-h" }),
                                   commandLine ("/usr/bin/Zindo", {}) })
    {
        TestZindo zindo;
        const auto result = runCapturingOutput (zindo, arguments);

        EXPECT_EQ (result.output, "") << arguments.joinIntoString (" ");
        EXPECT_EQ (result.exitCode, 0);
        EXPECT_EQ (zindo.applicationRuns, 1) << arguments.joinIntoString (" ");
    }

    TestZindo zindo;
    zindo.run (commandLine ("/usr/bin/Zindo", {}));
    EXPECT_EQ (zindo.getUsage(), "Zindo [ -- ] [ ... ]  ");
}

// The process entry itself (zindoMain) now starts the windowed application: the start-up tests run
// the real executable in a child process with its own HOME.

TEST (CommandLineArguments, ArgumentZeroBecomesTheExecutablesAbsolutePath)
{
    // The test program itself is the running executable.
    const juce::File self (program::getExecutablePath());
    ASSERT_TRUE (self.existsAsFile());
    EXPECT_EQ (self.getFileName(), "program_test");

    struct Case
    {
        std::vector<const char*> argv;
        juce::StringArray expected;
    };

    const std::vector<Case> cases {
        { { "Zindo", "a b.zindodb", "--help" }, { self.getFullPathName(), "a b.zindodb", "--help" } },
        { { "./Zindo" }, { self.getFullPathName() } },
        { { "/opt/brelvox/Zindo", "x" }, { "/opt/brelvox/Zindo", "x" } },
        { { "Zindo", "M\xc3\xbcsik.zindodb" }, { self.getFullPathName(), juce::CharPointer_UTF8 ("M\xc3\xbcsik.zindodb") } },
        { {}, { self.getFullPathName() } },
        // Bytes that are not UTF-8 (an overlong form that once overflowed the heap at start-up, a
        // name from a Latin-1 volume) are read as Latin-1, so the file they name still opens.
        { { "Zindo", "\xc0\x80" "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA" },
          { self.getFullPathName(), juce::CharPointer_UTF8 ("\xc3\x80\xc2\x80" "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA") } },
        { { "Zindo", "caf\xe9.mp3" }, { self.getFullPathName(), juce::CharPointer_UTF8 ("caf\xc3\xa9.mp3") } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (program::getCommandLineArguments (static_cast<int> (c.argv.size()), c.argv.data()), c.expected)
            << c.expected.joinIntoString ("|");
}

//==============================================================================
TEST (ProgramIdentity, TheProductNamesItselfAndItsVersion)
{
    TestZindo zindo;

    EXPECT_EQ (Program::getInstance(), &zindo);
    EXPECT_EQ (zindo.getName(), "Zindo");
    EXPECT_EQ (zindo.getCompanyShortName(), "Brelvox");
    EXPECT_EQ (zindo.getCompanyName(), "Brelvox Corporation");
    EXPECT_EQ (zindo.getUpperCaseName(), "ZINDO");
    EXPECT_EQ (zindo.getVersion(), Version (3, 2, 0, "Release"));
    EXPECT_EQ (zindo.getVersion().getStage(), "Release");
    EXPECT_EQ (zindo.getFullName(), "Zindo");
    EXPECT_EQ (zindo.getTitle(), "Zindo 3.2.0");
    EXPECT_EQ (zindo.getCopyrightLine(), "Copyright " + copyrightSign + " 2014-2024 Brelvox Corporation");
    EXPECT_TRUE (zindo.isSingleInstance());

    EXPECT_NE (zindo.getAliasTranslator(), nullptr);
    EXPECT_NE (zindo.getTaskManager(), nullptr);
    EXPECT_NE (zindo.getSettingsUpgrader(), nullptr);
    EXPECT_EQ (zindo.getSettingsManager(), nullptr);
    EXPECT_EQ (zindo.getControlCenter(), nullptr);

    const auto& window = zindo.getWindowDefaults();
    EXPECT_EQ (window.minimumWidth, 1280);
    EXPECT_EQ (window.minimumHeight, 720);
    EXPECT_TRUE (window.maximisedByDefault);
}

TEST (ProgramIdentity, AnotherStageShowsInTheFullNameAndTitle)
{
    StagedZindo beta ("Beta2");

    EXPECT_EQ (beta.getFullName(), "Zindo Beta2");
    EXPECT_EQ (beta.getTitle(), "Zindo Beta2 3.2.0");
}

TEST (ProgramIdentity, TheProgramIsKnownOnlyWhileItExists)
{
    EXPECT_EQ (Program::getInstance(), nullptr);

    {
        FrameProgram frame;
        EXPECT_EQ (Program::getInstance(), &frame);
    }

    EXPECT_EQ (Program::getInstance(), nullptr);
}

TEST (ProgramIdentity, TheWindowTitleNamesTheEditorAndReachesTheRunningApplication)
{
    TestZindo zindo;
    EXPECT_EQ (zindo.getMainComponentName(), "");
    EXPECT_EQ (zindo.getWindowTitle(), "Zindo 3.2.0");

    RecordingApplication application (zindo);
    zindo.updateWindowTitle();    // no application yet: nobody to tell

    zindo.setRunningApplication (&application);
    zindo.showEditorNamed ("Main");
    EXPECT_EQ (zindo.getMainComponentName(), "Main");
    EXPECT_EQ (zindo.getWindowTitle(), "Main - Zindo 3.2.0");

    zindo.updateWindowTitle();
    EXPECT_EQ (application.titles, juce::StringArray ({ "Main - Zindo 3.2.0" }));
    zindo.setRunningApplication (nullptr);

    FrameProgram frame;
    frame.suffix = "Debug";
    EXPECT_EQ (frame.getWindowTitle(), "Tester 1.4.2 (Debug)");
    frame.componentName = "Main";
    EXPECT_EQ (frame.getWindowTitle(), "Main - Tester 1.4.2 (Debug)");
}

TEST (ProgramIdentity, WebPagesGoThroughTheTranslation)
{
    TestZindo zindo;
    const auto products = zindo.getWebPageUrl (false).toString (true);
    const auto controllers = zindo.getWebPageUrl (true).toString (true);

    EXPECT_TRUE (products.startsWith ("https://"));
    EXPECT_TRUE (controllers.startsWith ("https://"));
    EXPECT_NE (products, controllers);

    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        "language: Test\n\"" + controllers + "\" = \"https://www.brelvox.fr/controleurs\"\n", false));

    EXPECT_EQ (zindo.getWebPageUrl (true).toString (true), "https://www.brelvox.fr/controleurs");
    EXPECT_EQ (zindo.getWebPageUrl (false).toString (true), products);

    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST (ProgramIdentity, TheSettingsFileLiesInTheCompanysDataFolder)
{
    ScopedHome home;
    const auto dataFolder = home.getConfigFolder().getChildFile ("Brelvox");

    struct Case
    {
        const char* stage;
        const char* fileName;
    };

    // Release candidates share the release's file; alpha and beta builds keep their own.
    for (const auto& c : { Case { "Release", "Brelvox.settings" }, Case { "RC", "Brelvox.settings" },
                           Case { "RC2", "Brelvox.settings" }, Case { "Beta", "Brelvox Beta.settings" },
                           Case { "Beta2", "Brelvox Beta2.settings" }, Case { "Alpha3", "Brelvox Alpha3.settings" } })
    {
        StagedZindo zindo (c.stage);
        EXPECT_EQ (zindo.getDataFolder(), dataFolder) << c.stage;
        EXPECT_EQ (zindo.getSettingsFile(), dataFolder.getChildFile (c.fileName)) << c.stage;
    }

    // The generic frame names the file after the program and ignores the stage.
    FrameProgram frame (Version (1, 0, 0, "Beta"));
    EXPECT_EQ (frame.getSettingsFile(), home.getConfigFolder().getChildFile ("Acme").getChildFile ("Tester.settings"));
}

//==============================================================================
namespace
{
struct ProgramSettingsTest : ::testing::Test
{
    ScopedHome home;
    juce::ScopedJuceInitialiser_GUI juce;
};

int countLanguage (const babylon::Localisation& localisation, std::int32_t language)
{
    int count = 0;

    for (int position = 0; position < localisation.getLanguageCount(); ++position)
        count += localisation.getLanguageAt (position) == language ? 1 : 0;

    return count;
}
} // namespace

TEST_F (ProgramSettingsTest, CreatingTheSettingsRegistersTheTranslationsAndBindsTheLanguage)
{
    TestZindo zindo;
    auto store = zindo.createSettings();
    ASSERT_NE (store, nullptr);
    EXPECT_EQ (store->getEntries().getFile(), zindo.getSettingsFile());
    EXPECT_EQ (store->getLanguageSettingKey(), static_cast<int> (0xff020080));

    // A second store (a restart of the application in the same process) adds no duplicates.
    store = zindo.createSettings();
    auto* localisation = babylon::Localisation::getInstance();
    ASSERT_NE (localisation, nullptr);

    std::vector<std::int32_t> registered;
    for (int position = 0; position < localisation->getLanguageCount(); ++position)
        registered.push_back (localisation->getLanguageAt (position));

    EXPECT_EQ (registered, (std::vector<std::int32_t> { babylon::english, babylon::french, babylon::german,
                                                        babylon::spanish, babylon::italian }));

    for (const auto language : { babylon::french, babylon::german, babylon::spanish, babylon::italian })
        EXPECT_EQ (countLanguage (*localisation, language), 1) << language;

    // Once the setting is declared, changing it switches the interface language.
    auto* settings = store.get();
    zindo.setSettingsManager (std::move (store));

    settings::SettingDescriptor language (brelvox::BrelvoxProgram::languageSettingKey);
    language.declareSimple ("Language", settings::PropertyValue (0));
    settings->addDescriptor (language);
    settings->setProperty (brelvox::BrelvoxProgram::languageSettingKey, settings::PropertyValue (babylon::german));
    EXPECT_EQ (localisation->getCurrentLanguage(), babylon::german);

    localisation->setLanguage (babylon::english);
}

TEST_F (ProgramSettingsTest, TheLanguageBindingAndTheUpgraderLetGoOfAStoreThatIsReplacedOrTakenBack)
{
    TestZindo zindo;
    auto* upgrader = dynamic_cast<brelvox::SettingsUpgrader*> (zindo.getSettingsUpgrader());
    ASSERT_NE (upgrader, nullptr);

    zindo.setSettingsManager (zindo.createSettings());
    auto* first = zindo.getSettingsManager();
    EXPECT_EQ (upgrader->getSettingsManager(), first);

    // The replacement is made (and bound) before the first store goes.
    zindo.setSettingsManager (zindo.createSettings());
    auto* second = zindo.getSettingsManager();
    EXPECT_EQ (upgrader->getSettingsManager(), second);
    EXPECT_EQ (second->getLanguageSettingKey(), static_cast<int> (brelvox::BrelvoxProgram::languageSettingKey));

    // Taken back: nothing keeps the deleted store, so the program's own end touches none.
    zindo.setSettingsManager (nullptr);
    EXPECT_EQ (upgrader->getSettingsManager(), nullptr);
}

//==============================================================================
namespace
{
struct Delivered : program::PooledCallbackMessage
{
    explicit Delivered (bool& flag) : delivered (flag) {}
    void messageCallback() override { delivered = true; }
    bool& delivered;
};


int blocksInUse (program::MessageMemoryFactory* factory)
{
    auto* pools = dynamic_cast<brelvox::MessageMemoryPoolFactory*> (factory);
    int count = 0;

    for (int i = 0; pools != nullptr && i < pools->getNumPools(); ++i)
        count += pools->getPoolState (i).blocksInUse;

    return count;
}
} // namespace

TEST (ProgramMessageMemory, TheFactoryOutlivesJucesMessageManager)
{
    ASSERT_EQ (juce::MessageManager::getInstanceWithoutCreating(), nullptr);

    // Without a message manager no message can be queued: the program takes its factory (or
    // the one an earlier program left) along.
    {
        TestZindo zindo;
        EXPECT_NE (dynamic_cast<brelvox::MessageMemoryPoolFactory*> (program::getMessageMemoryFactory()), nullptr);
    }
    EXPECT_EQ (program::getMessageMemoryFactory(), nullptr);

    program::MessageMemoryFactory* factory = nullptr;
    bool delivered = false;

    {
        juce::ScopedJuceInitialiser_GUI juce;

        {
            TestZindo zindo;
            factory = program::getMessageMemoryFactory();
            ASSERT_NE (factory, nullptr);
            EXPECT_TRUE ((new Delivered (delivered))->post());
        }

        // The message still waits in JUCE's queue, in one of the factory's blocks.
        EXPECT_EQ (program::getMessageMemoryFactory(), factory);
        EXPECT_EQ (blocksInUse (factory), 1);
    }

    // JUCE's shutdown freed the undelivered message into the factory that is still there.
    EXPECT_FALSE (delivered);
    EXPECT_EQ (program::getMessageMemoryFactory(), factory);
    EXPECT_EQ (blocksInUse (factory), 0);

    // The next program object keeps it, and deletes it once no message manager exists.
    {
        TestZindo zindo;
        EXPECT_EQ (program::getMessageMemoryFactory(), factory);
    }
    EXPECT_EQ (program::getMessageMemoryFactory(), nullptr);
}
