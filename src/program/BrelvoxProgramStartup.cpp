// The DJ program's part of the start-up and of the teardown: the hooks that the windowed
// application calls, in its order. Each step names the subsystem it brings up; subsystems that
// are not built yet answer through their stand-ins.

#include "program/BrelvoxProgram.h"

#include "tracks/xmltracks/rekordbox/RkbExport.h"

#include "babylon/Languages.h"
#include "babylon/Localisation.h"
#include "control/ControlCenter.h"
#include "control/Controlled.h"
#include "control/ControllerFactory.h"
#include "control/ControllerInfo.h"
#include "control/keyboard/BuiltinKeyboardMappings.h"
#include "core/StandInLog.h"
#include "crash/Dumper.h"
#include "crash/ExceptionFilter.h"
#include "hid_control/HIDListenerRegistry.h"
#include "legacy/VlkFinder.h"
#include "machine/LocalStorage.h"
#include "lube/ObjectFactory.h"
#include "mapped/PluginRegistry.h"
#include "maquillage/LayoutManager.h"
#include "midi/MidiControllerList.h"
#include "midi/MidiInputs.h"
#include "midi/MidiPresetRegistry.h"
#include "midi/MidiSetup.h"
#include "program/Accessors.h"
#include "program/AliasRegistry.h"
#include "program/BuiltInAudioDevicePresets.h"
#include "program/CollectionInput.h"
#include "program/FontFallbackList.h"
#include "program/FramedSplashScreen.h"
#include "program/PreferencesMigrator.h"
#include "program/ui/ProgramEditor.h"
#include "velqa/engine/main/Recorder.h"
#include "velqa/ui/settings/InputChannelPairs.h"
#include "velqa/engine/player/HotSampleTracks.h"
#include "velqa/engine/player/Player.h"
#include "tracks-db/HotSampleTracks.h"
#include "tracks-db/TracksDbSettingsProvider.h"
#include "program/ui/UriCommandHandler.h"
#include "itracks/ItracksSettingsProvider.h"
#include "remote_media/OnlineServices.h"
#include "remote_media/RemoteSettings.h"
#include "remote_media/ServiceConfigurationSettings.h"
#include "remote_media/ServiceManager.h"
#include "settings/LanguageBinding.h"
#include "settings/SettingsFile.h"
#include "velqa/ui/sampler/PadMemory.h"
#include "stuff/ColumnTypes.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RowsWork.h"
#include "task/Task.h"
#include "task/TaskManager.h"
#include "trace/Traces.h"
#include "tracks-db/ArtworkRetrievers.h"
#include "tracks-db/Collection.h"
#include "tracks-db/SharedDrawables.h"
#include "tracks-db/SmartPlaylists.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks-db/TracksDbSettingsProvider.h"
#include "tracks/ArtworkExtractors.h"
#include "tracks/TracksRegistration.h"
#include "tracks/TracksSettingsProvider.h"
#include "velqa/core/audio/AudioDevicePreset.h"
#include "velqa/core/audio/AudioDeviceValidator.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/ExternalControlFactory.h"
#include "velqa/core/audio/Q58.h"
#include "velqa/core/audio/Q58Manager.h"
#include "velqa/core/audio/Syncer.h"
#include "velqa/core/plugin/PluginManager.h"
#include "velqa/core/plugin/host/PluginSettings.h"
#include "velqa/core/plugin/host/PluginHostManager.h"
#include "velqa/core/plugin/host/SkinPatches.h"
#include "core/ProgramFile.h"
#include "velqa/engine/media/CodecFormats.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/MediaSettings.h"
#include "velqa/core/audio/analysis/BpmAnalyser.h"
#include "velqa/engine/player/AnalysisTask.h"
#include "velqa/engine/player/AnalysisTaskOwner.h"
#include "velqa/engine/player/SampleMemoryStretcher.h"
#include "velqa/ui/session/SessionComponent.h"
#include "velqa/ui/settings/KrelixSettings.h"
#include "velqa/krelix/Module.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/KeyboardControllerMapping.h"
#include "velqa/ui/settings/KeyboardPresetRegistry.h"
#include "velqa/ui/settings/SettingsGroups.h"
#include "velqa/ui/settings/StartupServices.h"
#include "velqa/ui/player/WaveformSettings.h"
#include "velqa/ui/widgets/Coloured.h"
#include "velqa/ui/widgets/RefreshManager.h"
#include "velqa/ui/settings/HIDControllers.h"
#include "velqa/ui/settings/MidiControllerBindings.h"
#include "velqa/ui/external_control/CdjModels.h"
#include "velqa/ui/external_control/CDJ2000NexusHIDHard.h"
#include "velqa/ui/external_control/CDJ2000_Device.h"
#include "velqa/ui/external_control/CDJ900Nexus_Device.h"
#include "velqa/ui/external_control/CDJ900_Device.h"
#include "velqa/ui/external_control/CDJ850_Device.h"
#include "velqa/ui/external_control/CDJ400_Device.h"
#include "velqa/ui/external_control/CDJ350_Device.h"
#include "velqa/ui/external_control/CDJ2000NexusInitStateMachine.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"
#include "vmod/CollectionBackup.h"
#include "vmod/CollectionPanelSingletons.h"
#include "vmod/CollectionRepositoryLookAndFeel.h"
#include "vmod/ColumnLayouts.h"
#include "vmod/DeckMode.h"
#include "vmod/VModSettingsProvider.h"
#include "vice/Window.h"
#include "vsp/Vsp.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace brelvox
{

namespace
{
using settings::PropertyValue;
using Key = velqa::BrelvoxSettingsProvider::Key;

void setBool (settings::SettingsManager& store, int key, bool value)
{
    store.setProperty (key, PropertyValue (value));
}

void setInt (settings::SettingsManager& store, int key, int value)
{
    store.setProperty (key, PropertyValue (value));
}
} // namespace

//==============================================================================
void BrelvoxProgram::openUri (const juce::String& text)
{
    UriCommandHandler::openUri (*this, text);
}

juce::SplashScreen* BrelvoxProgram::createSplashScreen()
{
    const auto image = getSplashImage();

    // JUCE's splash screen shows itself as soon as it exists, so without an image there is
    // nothing to build.
    if (! image.isValid())
        return nullptr;

    const auto& version = getVersion();
    auto* splash = new FramedSplashScreen (getCompanyShortName(), getName(), version.toString (false, false),
                                           version.getStageName (true), image);
    splash->deleteAfterDelay (juce::RelativeTime::milliseconds (1500), true);
    return splash;
}

bool BrelvoxProgram::migratePreferences()
{
    const auto settingsFile = getSettingsFile();

    if (settingsFile.existsAsFile())
        return false;

    velqa::VelqaLookAndFeel lookAndFeel;
    {
        PreferencesMigrator migrator (settingsFile, getVersion());
        migrator.setLookAndFeel (&lookAndFeel);
        migrator.runThread (5);
    }

    return true;
}

int BrelvoxProgram::initialiseBeforeUi()
{
    lube::initialiseObjectModel();
    stuff::registerBrowsingTypes();
    tracks::registerTrackModel (getSettingsManager());
    tracks_db::setProgramDataFolder (getDataFolder());
    tracks_db::registerCollectionModule();
    // A smart list shown for the first time is evaluated away from the input.
    tracks_db::SmartPlaylistModel::evaluateFirstInBackground (true);
    // The rekordbox export names this program in its PRODUCT element.
    tracks::setRkbExportProduct ({ getName(), getVersion().toString (false, false), getCompanyName() });
    tracks_db::Collection::setTaskManager (taskManager.get());
    stuff::setWorkTaskManager (taskManager.get());

    // The online services, made with the manager once the settings hold their configuration
    // and the stored logins (createMainComponent).
    remote_media::ServiceManager::setPluginFactory ([this]
    {
        if (auto* store = getSettingsManager())
            remote_media::setServiceConfiguration (
                remote_media::ServiceConfigurationSettingsProvider::read (*store, getApplicationId(), getName()));

        return remote_media::makeOnlineServicePlugins();
    });

    // Track analysis and artwork retrieval run on the program's two workers.
    if (auto* retriever = tracks_db::TrackArtworkRetriever::getInstance())
        retriever->setTaskManager (taskManager.get());

    if (auto* retriever = tracks_db::AlbumArtworkRetriever::getInstance())
        retriever->setTaskManager (taskManager.get());

    if (auto* analysis = velqa::AnalysisTaskOwner::getInstance())
        analysis->setTaskManager (taskManager.get());

    // From here on a fault leaves a dump in the data folder's "Crashes" folder.
    const auto crashFolder = getDataFolder().getChildFile ("Crashes");
    crashFolder.createDirectory();
    crash::Dumper::getInstance (crashFolder);
    crash::installExceptionFilter();

    vsp::initialise();

    startupTaskIds[0] = task::Task::newUniqueId();
    startupTaskIds[1] = task::Task::newUniqueId();

    vmod::createCollectionPanelSingletons();

    velqa::AudioDevicePresetList presets;
    getAudioDevicePresets (presets);
    velqa::setPresetList (presets);
    velqa::AudioIO::getInstance();

    // The codec formats join the format list before the media format manager is first made.
    velqa::installCodecFormats();
    // The presets, the analysis pool, the input-pair manager (one keeps the input pairs of every
    // page in step; its first restore comes once the settings are read) and the other
    // program-wide services.
    velqa::registerStartupServices (getSettingsManager());
    control::registerBuiltinKeyboardDocuments();

    collectionLookAndFeel = createCollectionLookAndFeel();
    juce::LookAndFeel::setDefaultLookAndFeel (collectionLookAndFeel.get());

    if (auto* finder = obsolete::VlkFinder::getInstance())
    {
        finder->addDefaultDirectory (tracks_db::getDefaultPeakFilesDirectory());

        if (auto* store = getSettingsManager())
            finder->followSettings (store);
    }

    if (auto* store = getSettingsManager())
        store->addListener (this);

    return 0;
}

void BrelvoxProgram::registerSettings()
{
    auto* store = getSettingsManager();

    if (store == nullptr)
        return;

    if (velqa::ExternalControlFactory::getInstance().isAvailable())
        store->setExternalControlSupported();

    vmod::registerDefaultColumnLayouts (*store);

    {
        tracks::TracksSettingsProvider provider;
        store->registerProvider (provider);
    }
    {
        tracks_db::TracksDbSettingsProvider provider;
        store->registerProvider (provider);
    }
    {
        itracks_settings::ItracksSettingsProvider provider;
        store->registerProvider (provider);
    }
    {
        vmod::VModSettingsProvider provider;
        store->registerProvider (provider);
    }
    {
        velqa::PadMemorySettingsProvider provider;
        store->registerProvider (provider);
    }
    {
        velqa::BrelvoxSettingsProvider provider (getSettingsVariant());
        store->registerProvider (provider);
    }
    // Key-shifted hot samples use the decks' time-stretcher; the media layer's warnings reach
    // the user as a dialog.
    velqa::SampleMemoryStretcher::install();
    velqa::MediaFormatManager::setWarningShower ([] (const juce::String& title, const juce::String& message) {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
    });
    // The media format manager reads "Audio Cache Limit" now and follows it from here on.
    if (auto* media = velqa::MediaFormatManager::getInstance())
        media->followSettings (*store);
    // Tempo detection follows "BPM detection range" since the start-up registrations; analyses
    // asked for with the user's choice read "User Analysis Flags".
    velqa::AnalysisTask::setUserSettings (store);
    // Collection tracks read an analysis's outcome from the task's own result and failure marks.
    tracks_db::setAnalysisTaskProperties (velqa::AnalysisTask::getResultProperty(),
                                          velqa::AnalysisTask::getMissingFileProperty());
    // Collections opened from here on keep their analysis files where "Peak Files Directory" says.
    tracks_db::CollectionTracks::followSettings (store);
    // A restore killed while it swapped the analyses in leaves the user's aside: back in place.
    vmod::finishInterruptedRestore (vmod::getCurrentAnalysisFolder());
    // The syncer reads "Sync Mode" and "Sync Link" now and follows them from here on.
    velqa::Syncer::getInstance()->followSettings (*store);

    store->setAudioSettings (std::make_unique<velqa::AudioSettings> (*store));
    store->createRecentSessions();
    store->setKeyboardSettings (std::make_unique<velqa::KeyboardSettings>());

    // At most eight controllers of the user's get a mapping of their own when first plugged
    // in, plus the tablet remote's.
    midi::MidiSetup::setControllerSlotCount (8);

    if (getSettingsVariant() != 3)
        store->setMidiSettings (std::make_unique<velqa::MidiSettings> (getWebPageUrl (true), store), getSettingsVariant());

    store->setDisplaySettings (std::make_unique<velqa::DisplaySettings> (*store));

    if (hasSettingsFlag())
        store->setRecordingEnabled();

    store->setRemoteSettings (std::make_unique<velqa::KrelixSettings> (*store));
    store->setPluginSettings (std::make_unique<velqa::PluginSettings> (store, getControlCenter()));

    // The video plug-in's manager is in place before the desk and the mixer ask for it; the
    // plug-in itself loads once the window is up, when "Activate Video" is on.
    velqa::PluginHostManager::ProgramLinks links;
    // The plug-in's controls come and go with it: the aliases are bound to the centre again.
    links.rebindAliases = [this]() -> control::AliasTranslator* {
        auto* centre = getControlCenter();
        auto* translator = aliasRegistry.get();
        if (centre == nullptr || translator == nullptr)
            return translator;
        translator->clear();
        translator->expandInstanceAliases (*centre);
        translator->fillAliasTable();
        centre->setAliasTranslator (translator);
        return translator;
    };
    links.saveSkinSettings = [] {
        if (auto* skin = maquillage::LayoutManager::getInstance())
            skin->saveSettings();
    };
    links.restoreControllerMappings = [this] {
        velqa::redetectMidiControllers();
        velqa::restoreMidiControllerMappings (getSettingsManager());
        velqa::restoreKeyboardControllerMapping (aliasRegistry.get(), getSettingsManager());
    };
    links.reattachControllerMappings = [this] {
        velqa::reattachMidiControllerMappings (getSettingsManager());
        velqa::reattachKeyboardController (getSettingsManager());
        velqa::redetectMidiControllers();
    };
    links.pluginLoadedChanged = [] (bool loaded) { setVideoPluginLoaded (loaded); };
    // Video files without a cover get a picture of the video while a plug-in is connected.
    links.addArtworkExtractor = [] (velqa::PluginShellHost& host) {
        if (auto* extractors = tracks::ArtworkExtractors::getInstance())
            extractors->add (&host);
    };
    links.removeArtworkExtractor = [] (velqa::PluginShellHost& host) {
        if (auto* extractors = tracks::ArtworkExtractors::getInstance())
            extractors->remove (&host);
    };
    links.stopTasks = [this] {
        if (taskManager != nullptr)
            taskManager->removeAllJobs();
    };
    // An unload closes the open Video page and opens it again without the plug-in's tabs.
    links.settingsPageExists = [] { return velqa::PluginSettingsComponent::getInstance() != nullptr; };
    links.performCommand = [this] (const juce::String& command) {
        if (command == "Close Preferences")
            velqa::PluginSettings::performCommand (getControlCenter(), velqa::PluginSettings::closePreferencesCommand);
        else if (command == "Plugin Preferences")
            velqa::PluginSettings::performCommand (getControlCenter(), velqa::PluginSettings::pluginPreferencesCommand);
    };
    // The quit request disconnects the plug-in before the program ends: from then on the skin
    // keeps the plug-in's patches.
    links.isQuitting = [this] {
        if (mainEditor != nullptr && mainEditor->isQuitInProgress())
            return true;
        auto* messages = juce::MessageManager::getInstanceWithoutCreating();
        return messages != nullptr && messages->hasStopMessageBeenSent();
    };
    // The plug-in's controls are the desk's Video device while it is connected: the skin's
    // video buttons, the scripts and the controller mappings reach it through the desk.
    velqa::linkControlDesk (links, [] {
        auto* session = velqa::getSessionComponent();
        return session != nullptr ? &session->getDeviceMapper() : nullptr;
    });
    // The plug-in's skin patches go into the program's skin and out again.
    velqa::linkSkinPatches (links, [] { return maquillage::LayoutManager::getInstance(); });
    // The plug-in finds its video windows and registers its drop questions in the program's skin.
    auto plugins = std::make_unique<velqa::PluginHostManager> (*store, std::move (links), getControlCenter(),
                                                               maquillage::LayoutManager::getInstance());
    plugins->setActivatedPlugin (core::getProgramFolder().getChildFile (velqa::PluginSettings::pluginFileName));
    velqa::PluginManager::setInstance (std::move (plugins));

    // The eight token settings exist before the settings file is read.
    if (auto* tokens = remote_media::RemoteSettings::getInstance())
        tokens->attachTo (*store);

    // The services' credentials and hosts, empty unless the settings file gives them.
    static remote_media::ServiceConfigurationSettingsProvider serviceConfiguration;
    store->registerProvider (serviceConfiguration);

    velqa::setColourSettings (store);
    velqa::setWaveformSettings (store);
    velqa::setDeckModeSettings (store);

    if (auto* refreshManager = velqa::RefreshManager::getInstance())
    {
        store->addListener (refreshManager);
        store->sendAllSettingsTo (*refreshManager);
    }
}

juce::Component* BrelvoxProgram::createMainComponent (vice::KioskController& kioskController, vice::Window& window)
{
    trace::trace (trace::here(), "Initializing the application...");

    // Shares credit the program in their description ("Performed with Brelvox ..."). The
    // manager is made here, after the settings were read: its services restore their logins.
    if (auto* services = remote_media::ServiceManager::getInstance())
        services->setProgramName (getName());

    velqa::Q58Manager::getInstance();

    // A DJ plays for hours without touching the computer.
    juce::Desktop::setScreenSaverEnabled (false);

    setInterfaceFonts (FontFallbackList::getInstance());

    // "Record" records in the program: the mix recorder exists before the toolbar shows it.
    if (auto* store = getSettingsManager())
        velqa::Recorder::createInstance (*store, getDataFolder());

    // An empty pad takes its sample from a deck into one of these lists.
    partialHotSamples = std::make_unique<tracks_db::PartialHotSamples>();
    memoryHotSamples = std::make_unique<tracks_db::MemoryHotSamples>();
    velqa::installHotSampleRowFactories (*partialHotSamples, *memoryHotSamples);

    // A track's separate video is the row its link names in the collection open at the load.
    velqa::Player::setRowFinder ([] (lube::Id id) {
        auto* input = getCollectionInput();
        auto collection = input != nullptr ? input->getValue() : core::Ref<tracks_db::Collection>();
        return collection != nullptr ? collection->findTrack (id) : core::Ref<tracks::Track>();
    });

    mainEditor = std::make_unique<ProgramEditor> (*this, &window, &kioskController);

    createControllers();

    mainEditor->connectCollectionPanel();

    if (auto* setup = midi::MidiSetup::getInstance())
        setup->sendEventSet ("StateRequest", false);

    if (auto* centre = getControlCenter())
        centre->refreshOutputs();

    trace::trace (trace::here(), "Application initialisation done.");

    return mainEditor->getComponent();
}

void BrelvoxProgram::createControllers()
{
    auto* centre = getControlCenter();
    auto* translator = aliasRegistry.get();

    if (centre != nullptr)
    {
        centre->setAliasTranslator (translator);
        aliasRegistry->expandInstanceAliases (*centre);
        aliasRegistry->fillAliasTable();
    }

    velqa::restoreKeyboardControllerMapping (translator, getSettingsManager());

    auto* setup = midi::MidiSetup::getInstance();

    if (setup != nullptr)
        setup->setAliasTranslator (translator);

    if (auto* layoutManager = maquillage::LayoutManager::getInstance())
        layoutManager->setAliasRegistry (translator);

    ControllerMappingDocuments documents;
    getBuiltInControllerMappings (documents);

    std::vector<midi::MappingDocumentText> texts;
    texts.reserve (documents.size());

    for (const auto& document : documents)
        texts.push_back ({ document.data, document.size });

    auto* controllers = midi::registerMidiControllers (texts, loadUserControllerMappings());

    // The CDJ players: the drivers register with the HID transport, which opens players
    // already plugged in; at shutdown the drivers blank their players before the transport goes.
    velqa::setCDJModelRegistration (
        [] {
            velqa::setDeckChoiceNames (program::getCompanyName(), program::getProgramName());
            velqa::CDJ2000NexusHIDHard::setPlayerAcceptedHook ([] {
                if (auto* settings = program::getSettingsManager())
                    velqa::showHidTutorialIfEnabled (*settings, program::getControlCenter());
            });
            velqa::registerCdjModels();
        },
        [] { velqa::unregisterCdjModels(); });

    krelix::Module::getInstance();

    // The tablet remote talks to the program through a MIDI port of its own name.
    core::Ref<midi::MidiControllerMapping> tabletMapping (new midi::MidiControllerMapping (centre, translator));
    tabletMapping->getInputDevicePin().setValue ("KRELIX");
    tabletMapping->getOutputDevicePin().setValue ("KRELIX");
    tabletMapping->getInputEnablingPin().setValue (true);
    tabletMapping->getOutputEnablingPin().setValue (true);
    tabletMapping->getHiResPin().setValue (false);

    if (controllers != nullptr)
        tabletMapping->setController (controllers->findByName ("KRELIX"));

    if (setup != nullptr)
    {
        setup->addControllerMapping (tabletMapping);
        setup->setControlCenter (centre);
    }

    velqa::restoreMidiControllerMappings (getSettingsManager());

    // The players' own MIDI ports are taken out before the inputs are first scanned.
    if (auto* store = getSettingsManager())
        velqa::registerHidControllers (*store);

    if (auto* inputs = midi::MidiInputs::getInstance())
        inputs->start();
}

bool BrelvoxProgram::applyFirstRunDefaults()
{
    auto* store = getSettingsManager();

    if (store == nullptr)
        return false;

    setInt (*store, Key::routingMode, getDefaultRoutingMode());

    // The factory was asked once, when the settings were registered.
    if (store->isExternalControlSupported())
    {
        setBool (*store, Key::controlDeckLeft, false);
        setBool (*store, Key::controlDeckRight, false);
        setInt (*store, Key::inputRoutingMode, 0);
        setBool (*store, Key::leftDeckControlsA, true);
        setBool (*store, Key::rightDeckControlsB, true);
        setBool (*store, Key::enableAutomaticModeSwitching, true);
        setBool (*store, Key::enableScratchInMasterTempo, true);

        for (const int key : { Key::controlMediaLeft, Key::controlMediaRight, Key::inputLevelLeft,
                               Key::inputLevelRight, Key::inputGainLeft, Key::inputGainRight })
            setInt (*store, key, 0);
    }

    setInt (*store, Key::pitchModePlayerA, 1);
    setInt (*store, Key::pitchModePlayerB, 1);
    setInt (*store, Key::language, getDefaultLanguage());

    if (auto* audio = velqa::AudioIO::getInstance())
        velqa::applyPresets (audio->getDeviceManager(), false);

    velqa::setPresetApplied (true);

    auto* soundCard = velqa::Q58Manager::getInstance();

    if (soundCard == nullptr)
        return false;

    // Armed still: the card's switches were not applied yet.
    soundCard->arm (true);
    return ! soundCard->isArmed();
}

void BrelvoxProgram::updatePluginState()
{
    if (mainEditor == nullptr)
        return;

    if (auto* store = getSettingsManager())
        setBool (*store, Key::videoPluginCompatible, true);

    if (auto* plugins = dynamic_cast<velqa::PluginHostManager*> (velqa::PluginManager::getInstanceWithoutCreating()))
        plugins->loadActivatedPlugin();
}

std::int32_t BrelvoxProgram::getDefaultLanguage() const
{
    const auto installed = babylon::getInstallerLanguage (getCompanyShortName(), getFullName(),
                                                          getVersion().toString (false, false));

    if (installed >= 0)
        return installed;

    return babylon::getSystemLanguage();
}

void BrelvoxProgram::getBuiltInControllerMappings (ControllerMappingDocuments& documents) const
{
    addBrelvoxControllerMappings (documents);
}

//==============================================================================
bool BrelvoxProgram::requestQuit (bool force)
{
    auto* layoutManager = mainEditor != nullptr ? mainEditor->getLayoutManager() : nullptr;

    if (layoutManager != nullptr)
        layoutManager->saveSettings();

    // Without an editor the start-up failed before the window: nothing plays, nothing to ask.
    if (mainEditor == nullptr)
        return true;

    return mainEditor->requestQuit (force);
}

void BrelvoxProgram::releasePluginManager()
{
    if (mainEditor != nullptr)
        velqa::PluginManager::deleteInstance();
}

void BrelvoxProgram::shutdownProgram()
{
    auto* store = getSettingsManager();

    // The program ends: the recording's files are complete before anything else goes.
    if (auto* audio = velqa::AudioIO::getInstanceWithoutCreating())
    {
        audio->stopRecording();
        audio->waitForRecordingFiles();
    }

    if (store != nullptr)
        store->removeListener (this);

    // Waits without limit: every task polls its interruption, so this ends.
    if (taskManager != nullptr)
        taskManager->removeAllJobs();

    velqa::AnalysisTask::setUserSettings (nullptr);
    tracks_db::CollectionTracks::followSettings (nullptr);
    if (auto* finder = obsolete::VlkFinder::getInstance())
        finder->followSettings (nullptr);

    if (auto* collectionInput = getCollectionInput())
        collectionInput->setValue (nullptr);

    if (auto* refreshManager = velqa::RefreshManager::getInstance(); refreshManager != nullptr && store != nullptr)
        store->removeListener (refreshManager);

    velqa::setColourSettings (nullptr);
    velqa::setWaveformSettings (nullptr);
    velqa::setDeckModeSettings (nullptr);

    if (mainEditor != nullptr)
        mainEditor->prepareForClosing();

    if (auto* setup = midi::MidiSetup::getInstance())
        setup->sendEventSet ("Shutdown", true);

    mainEditor.reset();
    partialHotSamples.reset();
    memoryHotSamples.reset();
    velqa::Recorder::deleteInstance();

    // Every analysis ended above (removeAllJobs), and the editor that showed them is gone.
    velqa::releaseAnalysisPool();

    velqa::releaseKeyboardControllerMapping();
    midi::deleteControllerList();
    midi::MidiSetup::deleteInstance();
    midi::MidiInputs::deleteInstance();

    remote_media::RemoteSettings::deleteInstance();
    vmod::releaseCollectionPanelSingletons();
    deleteCollectionInput();

    velqa::MediaFormatManager::deleteInstance();

    // The binding follows the settings store, which goes right after this teardown.
    languageBinding.reset();
    babylon::Localisation::deleteInstance();
    machine::LocalStorage::deleteInstance();
    vsp::shutdown();

    if (auto* centre = getControlCenter())
        centre->clearRegisteredStates();

    krelix::Module::deleteInstance();
    midi::deleteMidiPresetRegistry();
    mapped::releasePluginRegistry();

    // The input-pair manager listens to the audio front end's device manager: it goes first.
    velqa::InputChannelPairsDropDownsManager::deleteInstance();
    velqa::AudioIO::deleteInstance();
    velqa::Q58Manager::deleteInstance();
    velqa::Q58Validator::deleteInstance();
    // The card's polling thread must end before the program's statics are destroyed.
    velqa::Q58::deleteInstance();

    tracks_db::releaseArtworkRetrievers();
    tracks_db::SharedDrawables::deleteInstance();
    tracks::unregisterTrackModel();
    stuff::RepositoryRegistry::deleteInstance();
    stuff::RepositorySchemeRegistry::deleteInstance();
    stuff::releaseCommandProviders();
    lube::shutdownObjectModel();

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    collectionLookAndFeel.reset();

    if (auto* store = getSettingsManager())
        velqa::unregisterHidControllers (*store);

    if (auto* centre = getControlCenter())
        centre->setAliasTranslator (nullptr);

    // ICU's clean-up comes once no thread of the program can use ICU any more: the task
    // manager's workers end here rather than with the program object.
    tracks_db::Collection::setTaskManager (nullptr);
    stuff::setWorkTaskManager (nullptr);
    taskManager.reset();
    velqa::releaseInputChannelPairs();
}

} // namespace brelvox
