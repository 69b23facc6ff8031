#include "program/BrelvoxProgram.h"
#include "program/ReleaseIdentity.h"
#include "velqa/core/plugin/host/PluginHostManager.h"
#include "tracks-db/HotSampleTracks.h"

#include "babylon/Languages.h"
#include "babylon/Localisation.h"
#include "babylon/TranslationTables.h"
#include "control/ControlCenter.h"
#include "maquillage/LayoutManager.h"
#include "program/AliasRegistry.h"
#include "program/BrelvoxAboutWindow.h"
#include "program/CollectionInput.h"
#include "program/CommandLineParser.h"
#include "program/MessageMemoryPoolFactory.h"
#include "program/ui/ProgramEditor.h"
#include "settings/LanguageBinding.h"
#include "settings/SettingsFile.h"
#include "stuff/RowsWork.h"
#include "task/TaskManager.h"
#include "tracks-db/Collection.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "vmod/CollectionRepositoryLookAndFeel.h"

namespace brelvox
{

namespace
{
constexpr const char* brelvoxShortName = "Brelvox";

/** Where new collections go: the user's music folder joined with the company short name,
    created when missing. */
juce::File getCollectionFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile (brelvoxShortName);
    folder.createDirectory();
    return folder;
}

} // namespace

BrelvoxProgram::BrelvoxProgram (const juce::String& name, const juce::String& applicationId,
                                const program::Version& version, const juce::URL& productsPage,
                                const juce::URL& controllersPage)
    : program::Program (name, brelvoxShortName, applicationId, version, productsPage, controllersPage),
      taskManager (std::make_unique<task::TaskManager> (2)),
      settingsUpgrader (version, &getCollectionFolder),
      aliasRegistry (std::make_unique<AliasRegistry>())
{
    setAliasTranslator (aliasRegistry.get());
    registerCollectionInputHooks();

    // A factory left by an earlier program object of this process may still own queued
    // messages, so it is kept rather than replaced.
    if (program::getMessageMemoryFactory() == nullptr)
        program::installMessageMemoryFactory (std::make_unique<MessageMemoryPoolFactory>());

    auto& window = getWindowDefaults();
    window.minimumWidth = 1280;
    window.minimumHeight = 720;
    window.maximisedByDefault = true;
}

BrelvoxProgram::~BrelvoxProgram()
{
    mainEditor.reset();
    partialHotSamples.reset();
    memoryHotSamples.reset();
    languageBinding.reset();
    collectionLookAndFeel.reset();

    if (auto* centre = getControlCenter(); centre != nullptr && centre->getAliasTranslator() == aliasRegistry.get())
        centre->setAliasTranslator (nullptr);

    setAliasTranslator (nullptr);
    aliasRegistry.reset();
    tracks_db::Collection::setTaskManager (nullptr);
    stuff::setWorkTaskManager (nullptr);
    taskManager.reset();

    // JUCE frees the messages still queued when its message manager is deleted, and the
    // blocks of pooled ones belong to the factory.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        program::deleteMessageMemoryFactory();
}

juce::String BrelvoxProgram::getCompanyName() const
{
    return program::release::company;
}

juce::File BrelvoxProgram::getSettingsFile() const
{
    auto baseName = getCompanyShortName();
    const auto& version = getVersion();

    if (! version.isRelease() && ! version.isReleaseCandidate())
    {
        const auto stage = version.getStageName (true);

        if (stage.isNotEmpty())
            baseName << " " << stage;
    }

    return getDataFolder().getChildFile (baseName).withFileExtension ("settings");
}

juce::String BrelvoxProgram::getMainComponentName() const
{
    return mainEditor != nullptr ? mainEditor->getName() : juce::String();
}

bool BrelvoxProgram::isSingleInstance() const
{
    return true;
}

void BrelvoxProgram::declareOptions (program::CommandLineParser& parser) const
{
    parser.addArgumentList ("repositoriesToEdit", 0, 0);
}

int BrelvoxProgram::runApplication()
{
    return program::Program::runApplication (windowedMode);
}

std::unique_ptr<settings::SettingsFile> BrelvoxProgram::createSettings()
{
    auto store = program::Program::createSettings();
    registerTranslationTables();

    languageBinding.reset();
    languageBinding = std::make_unique<settings::LanguageBinding> (*store, languageSettingKey);
    settingsUpgrader.setSettingsManager (store.get());
    return store;
}

void BrelvoxProgram::settingsStoreLeaving (settings::SettingsFile& store)
{
    if (languageBinding != nullptr && &languageBinding->getManager() == &store)
        languageBinding.reset();

    if (settingsUpgrader.getSettingsManager() == &store)
        settingsUpgrader.setSettingsManager (nullptr);

    // The plug-in manager keeps its plug-in's settings in the store: it goes first (audio has
    // stopped by now).
    if (auto* plugins = dynamic_cast<velqa::PluginHostManager*> (velqa::PluginManager::getInstanceWithoutCreating());
        plugins != nullptr && &plugins->getSettingsStore() == &store)
        velqa::PluginManager::deleteInstance();

    if (mainEditor != nullptr)
        mainEditor->settingsStoreLeaving (store);
}

void BrelvoxProgram::registerTranslationTables()
{
    auto* localisation = babylon::Localisation::getInstance();

    if (localisation == nullptr)
        return;

    for (const auto language : { babylon::french, babylon::german, babylon::spanish, babylon::italian })
    {
        if (localisation->hasLanguage (language))
            continue;

        const auto table = babylon::getEmbeddedTranslationTable (language);
        localisation->addLanguage (language, table.text, table.size);
    }
}

task::TaskManager* BrelvoxProgram::getTaskManager()
{
    return taskManager.get();
}

settings::SettingsUpgrader* BrelvoxProgram::getSettingsUpgrader()
{
    return &settingsUpgrader;
}

maquillage::GuiActionManager* BrelvoxProgram::getGuiActionManager() const
{
    auto* layoutManager = maquillage::LayoutManager::getInstance();
    return layoutManager != nullptr ? layoutManager->getGuiActionManager() : nullptr;
}

velqa::AboutWindow* BrelvoxProgram::createAboutWindow()
{
    return createBrelvoxAboutWindow();
}

bool BrelvoxProgram::getShutdownMessage (juce::String&, juce::String&, juce::URL&, juce::Image&) const
{
    return false;
}

int BrelvoxProgram::getSettingsVariant() const
{
    return 0;
}

bool BrelvoxProgram::hasSettingsFlag() const
{
    return true;
}

bool BrelvoxProgram::loadUserControllerMappings() const
{
    return true;
}

void BrelvoxProgram::settingChanged (settings::SettingsManager* manager, int key)
{
    if (key != velqa::BrelvoxSettingsProvider::autoSelect || automaticDeviceChoiceDone || manager == nullptr)
        return;

    const auto* application = getRunningApplication();
    const auto* store = dynamic_cast<settings::SettingsFile*> (manager);

    if (application == nullptr || ! application->isStarting() || store == nullptr || ! store->isLoading()
        || ! manager->getProperty (key).getBool())
        return;

    automaticDeviceChoiceDone = true;

    if (auto* audio = velqa::AudioIO::getInstance())
        velqa::applyPresets (audio->getDeviceManager(), true);
}

} // namespace brelvox
