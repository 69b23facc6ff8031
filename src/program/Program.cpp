#include "program/Program.h"
#include "core/ProgramFile.h"

#include "control/ControlCenter.h"
#include "lube/Properties.h"
#include "lube/Values.h"
#include "program/CommandLineParser.h"
#include "settings/SettingsFile.h"

#include <atomic>
#include <cstdio>

namespace program
{

namespace
{
std::atomic<Program*> instance { nullptr };

void writeToStandardOutput (const juce::String& text)
{
    std::fputs (text.toRawUTF8(), stdout);
    std::fflush (stdout);
}

bool isOptionSet (const lube::Properties& options, const juce::String& name)
{
    lube::Value value;
    return options.getProperty (name, value) && value.getBool();
}
} // namespace

Program::Program (const juce::String& programName, const juce::String& company, const juce::String& appId,
                  const Version& programVersion, const juce::URL& products, const juce::URL& controllers)
    : name (programName),
      companyShortName (company),
      applicationId (appId),
      productsPage (products),
      controllersPage (controllers),
      version (programVersion)
{
    [[maybe_unused]] auto* previous = instance.exchange (this, std::memory_order_acq_rel);
    jassert (previous == nullptr);    // one program object per process
}

Program::~Program()
{
    settingsStore.reset();
    controlCenter.reset();

    auto* self = this;
    instance.compare_exchange_strong (self, nullptr, std::memory_order_acq_rel);
}

Program* Program::getInstance() noexcept
{
    return instance.load (std::memory_order_acquire);
}

//==============================================================================
juce::String Program::getTitle() const
{
    return getFullName() + " " + version.toString (false, false);
}

juce::String Program::getUpperCaseName() const { return {}; }

juce::String Program::getCompanyName() const { return companyShortName; }

juce::File Program::getDataFolder() const
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (companyShortName);
}

juce::File Program::getSettingsFile() const
{
    return getDataFolder().getChildFile (name).withFileExtension ("settings");
}

juce::String Program::getTitleSuffix() const { return {}; }

juce::String Program::getWindowTitle() const
{
    auto title = getTitle();

    const auto suffix = getTitleSuffix();
    if (suffix.isNotEmpty())
        title << " (" << suffix << ")";

    const auto componentName = getMainComponentName();
    if (componentName.isNotEmpty())
        title = componentName + " - " + title;

    return title;
}

juce::String Program::getHelpNotes() const { return {}; }

juce::String Program::getHelpText() const
{
    auto text = companyShortName + " " + getTitle() + " " + getCopyrightLine() + "\n"
              + "\n"
              + getUsage() + "\n";

    const auto notes = getHelpNotes();
    if (notes.isNotEmpty())
        text << "\n" << notes << "\n";

    return text;
}

juce::String Program::getMainComponentName() const { return {}; }

bool Program::isSingleInstance() const { return false; }

void Program::declareOptions (CommandLineParser& parser) const
{
    parser.addFlag ("help", "help", 'h');
    parser.addFlag ("usage", "usage", 'u');
    parser.addArgumentList ("arguments", 0, 0);
}

std::unique_ptr<settings::SettingsFile> Program::createSettings()
{
    return std::make_unique<settings::SettingsFile> (settings::CmdLineOptions(), getSettingsFile());
}

juce::String Program::getCopyrightYears() const { return "2014-2024"; }

task::TaskManager* Program::getTaskManager() { return nullptr; }

settings::SettingsUpgrader* Program::getSettingsUpgrader() { return nullptr; }

maquillage::GuiActionManager* Program::getGuiActionManager() const { return nullptr; }

velqa::AboutWindow* Program::createAboutWindow() { return nullptr; }

//==============================================================================
juce::String Program::getFullName() const
{
    const auto stage = version.getStageName (true);
    return stage.isEmpty() ? name : name + " " + stage;
}

juce::URL Program::getWebPageUrl (bool compatibleControllers) const
{
    const auto& page = compatibleControllers ? controllersPage : productsPage;
    return juce::URL (juce::translate (page.toString (true)));
}

juce::String Program::getCopyrightLine() const
{
    return "Copyright " + juce::String (juce::CharPointer_UTF8 ("\xc2\xa9")) + " " + getCopyrightYears() + " "
         + getCompanyName();
}

juce::String Program::getUsage() const
{
    // Resolving against the working folder turns "./Zindo" or "bin/../Zindo" into a plain name.
    const auto executable = arguments.isEmpty()
                              ? core::getProgramFile()
                              : juce::File::getCurrentWorkingDirectory().getChildFile (arguments[0]);

    CommandLineParser parser;
    declareOptions (parser);

    juce::String usage = executable.getFileName() + " ";
    parser.appendUsage (usage);
    return usage;
}

int Program::run (const juce::StringArray& commandLine)
{
    arguments = commandLine;

    lube::Properties options;
    lube::Values values;
    CommandLineParser parser;
    declareOptions (parser);

    if (! parser.parse (arguments, options, values))
    {
        writeToStandardOutput (CommandLineParser::getBadCommandLineText (getUsage()));
        return CommandLineParser::badCommandLineExitCode;
    }

    if (isOptionSet (options, "usage"))
    {
        writeToStandardOutput (getUsage());
        return 0;
    }

    if (isOptionSet (options, "help"))
    {
        writeToStandardOutput (getHelpText());
        return 0;
    }

    return runApplication();
}

void Program::updateWindowTitle()
{
    if (runningApplication != nullptr)
        runningApplication->setWindowTitle (getWindowTitle());
}

void Program::setSettingsManager (std::unique_ptr<settings::SettingsFile> store)
{
    if (settingsStore != nullptr && settingsStore != store)
        settingsStoreLeaving (*settingsStore);

    settingsStore = std::move (store);
}

void Program::settingsStoreLeaving (settings::SettingsFile&)
{
}

void Program::setControlCenter (std::unique_ptr<control::ControlCenter> centre)
{
    controlCenter = std::move (centre);
}

} // namespace program
