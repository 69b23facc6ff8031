#include "program/ui/ProgramEditor.h"

#include "control/ControlCenter.h"
#include "control/ControlValue.h"
#include "maquillage/DataSourceRegistry.h"
#include "maquillage/LayoutManager.h"
#include "program/Accessors.h"
#include "program/BrelvoxProgram.h"
#include "program/CollectionInput.h"
#include "program/CollectionListener.h"
#include "program/ui/ShutdownMessageAlertWindow.h"
#include "program/ui/UriCommandHandler.h"
#include "settings/SettingsFile.h"
#include "task/TaskTelltale.h"
#include "tracks/TracksSettingsProvider.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/plugin/PluginManager.h"
#include "velqa/ui/desk/DataSourceRegistrar.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/ui/mixer/DefaultMixerSkin.h"
#include "velqa/ui/mixer/MixerComponent.h"
#include "velqa/ui/player/DevicePanel.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "vmod/RekordboxExport.h"

#include <map>

namespace brelvox
{

namespace
{
/** The command the video plug-in manager also invokes before it unloads a plug-in: the views
    let go of what they hold of the engine. */
constexpr juce::CommandID releaseEngineViewsCommand = 0x20042;

ProgramEditor::QuitQuestion& quitQuestion()
{
    static ProgramEditor::QuitQuestion question;
    return question;
}

bool askWithAlertWindow (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow window (title, message, juce::MessageBoxIconType::WarningIcon);
    window.addButton (juce::translate ("Yes"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton (juce::translate ("No"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
    return window.runModalLoop() == 1;
}

bool ask (const juce::String& title, const juce::String& message)
{
    if (const auto& question = quitQuestion())
        return question (title, message);

    return askWithAlertWindow (title, message);
}

bool getBoolSetting (int key)
{
    auto* store = program::getSettingsManager();
    return store != nullptr && store->getProperty (key).getBool();
}

/** Every deck idle and every pad of every sampler idle; stops at the first busy one. */
bool areAllPlayersIdle()
{
    for (int deck = 0; deck < velqa::getPlayerCount(); ++deck)
        if (auto* player = velqa::getPlayer (deck); player != nullptr && ! player->isIdle())
            return false;

    for (int sampler = 0; sampler < velqa::getSamplerCount(); ++sampler)
        for (int slot = 0; slot < velqa::getSamplerSlotCount (sampler); ++slot)
            if (auto* pad = velqa::getSamplePlayer (sampler, slot); pad != nullptr && ! pad->isIdle())
                return false;

    return true;
}

juce::StringArray getRunningTaskLines()
{
    juce::StringArray lines;

    if (auto* telltale = task::TaskTelltale::getInstance())
        telltale->getRunningTaskDescriptions (lines);

    return lines;
}

void showShutdownMessage (const BrelvoxProgram& program, juce::LookAndFeel& look)
{
    juce::String title, text;
    juce::URL link;
    juce::Image picture;

    if (! program.getShutdownMessage (title, text, link, picture))
        return;

    const auto message = title.isNotEmpty() ? title + "\n\n" + text : text;
    const auto address = link.toString (true);
    ShutdownMessageAlertWindow window (message, address, address, picture);
    window.setLookAndFeel (&look);

    window.setVisible (true);
    window.runModalLoop();
    window.setLookAndFeel (nullptr);
}
} // namespace

ProgramEditor::DeskDataSources::DeskDataSources()
{
    // The desk's own lists, for the skin widgets that show them.
    if (auto* store = program::getSettingsManager())
        velqa::DataSourceRegistrar::getInstance (store, maquillage::DataSourceRegistry::getInstance());
}

ProgramEditor::DeskDataSources::~DeskDataSources()
{
    velqa::DataSourceRegistrar::deleteInstance();
}

ProgramEditor::ProgramEditor (BrelvoxProgram& owner, juce::DocumentWindow* window)
    : program (owner),
      mainWindow (window),
      layoutManager (maquillage::LayoutManager::getInstance()),
      mixerSkin (std::make_unique<velqa::DefaultMixerSkin>()),
      mixerPanel (std::make_unique<velqa::MixerComponent> (velqa::getDJMixerAudioProcessor(), std::uint8_t { 1 }, *mixerSkin,
                                                           program::getSettingsManager())),
      collectionListener (std::make_unique<CollectionListener>())
{
    juce::ignoreUnused (mainWindow);

    // The skin keeps its sources' states and its scripts' values in the program's settings.
    if (layoutManager != nullptr)
    {
        layoutManager->attachSettings (program::getSettingsManager(), velqa::BrelvoxSettingsProvider::maquillageDataSourcesSettings,
                                       velqa::BrelvoxSettingsProvider::maquillageInternalSettings);

        // Bound skin controls show the control centre's current value as they are built; the
        // centre may not exist yet, or any more, when a skin is loaded.
        layoutManager->controlValueReader = [] (const control::ControlAddress& address, control::ControlValue& value)
        {
            auto* centre = program::getControlCenter();
            return centre != nullptr && centre->getValue (address, value);
        };
    }

    // Told at once when a collection is open already, so its work is bound before any view asks.
    if (auto* collectionInput = getCollectionInput())
        collectionListener->getCollectionPort().connectTo (*collectionInput, true);
}

void ProgramEditor::settingsStoreLeaving (settings::SettingsManager& store)
{
    mixerPanel->forgetSettingsStore (store);

    if (auto* registrar = velqa::DataSourceRegistrar::getInstance())
        registrar->forgetSettingsStore (store);
}

ProgramEditor::~ProgramEditor()
{
    if (layoutManager != nullptr)
    {
        layoutManager->detachSettings();
        layoutManager->controlValueReader = nullptr;
    }
}

void ProgramEditor::connectCollectionPanel()
{
}

void ProgramEditor::handleUri (const juce::String& text)
{
    UriCommandHandler (program.getControlCenter(), layoutManager).handleUri (text);
}

void ProgramEditor::setQuitQuestion (QuitQuestion question)
{
    quitQuestion() = std::move (question);
}

juce::String ProgramEditor::getQuitTitle()
{
    return juce::translate ("Quit ZINDO?").replace ("ZINDO", program::getProgramName());
}

juce::String ProgramEditor::describeRunningTasks (const juce::StringArray& taskLines)
{
    // Artwork comes back by itself at the next start; nobody needs to be told it stops.
    static const juce::StringArray silentKinds { "Track Artwork Retrieval", "Album Artwork Retrieval" };

    std::map<juce::String, int> counts;

    for (const auto& line : taskLines)
    {
        const auto kind = line.upToFirstOccurrenceOf (";", false, false);

        if (! silentKinds.contains (kind))
            ++counts[kind];
    }

    if (counts.empty())
        return {};

    juce::String message = juce::translate (counts.size() == 1 ? "Stop background task: " : "Stop background tasks: ");
    message << "\n";

    for (const auto& [kind, count] : counts)
        message << "(" << count << ") " << kind << " running.\n";

    return message;
}

bool ProgramEditor::requestQuit (bool force)
{
    if (quitInProgress)
        return false;

    quitInProgress = true;

    const bool allIdle = force || areAllPlayersIdle();
    // Artwork retrievals alone do not ask: they stop silently and resume at the next start.
    const auto runningTasks = describeRunningTasks (getRunningTaskLines());
    const bool quiet = allIdle && runningTasks.isEmpty();

    if (! force && (getBoolSetting (velqa::BrelvoxSettingsProvider::securityMode) || ! quiet))
    {
        if (! ask (getQuitTitle(), runningTasks))
        {
            quitInProgress = false;
            return false;
        }
    }

    if (getBoolSetting (tracks::TracksSettingsProvider::exportRekordboxAtShutdown))
        if (auto* collectionInput = getCollectionInput())
            vmod::exportRekordboxXml (*collectionInput);

    if (auto* centre = program.getControlCenter())
        centre->invokeDirectly (releaseEngineViewsCommand, false);

    showShutdownMessage (program, getLookAndFeel());

    auto* plugins = velqa::PluginManager::getInstance();

    if (plugins != nullptr)
        plugins->stopPlugins();

    if (auto* preview = velqa::getPreviewPlayer())
        preview->unload();

    // Each eject waits for the audio thread to let go of the deck's track.
    for (int deck = 0; deck < velqa::getPlayerCount(); ++deck)
        if (auto* player = velqa::getPlayer (deck))
            player->unloadTrack();

    // From here on the device thread no longer calls into the engine that the shutdown deletes.
    if (auto* audio = velqa::AudioIO::getInstanceWithoutCreating())
        audio->setCallback (nullptr);

    if (plugins != nullptr)
        plugins->unloadPlugins (true);

    if (layoutManager != nullptr)
        layoutManager->saveSettings();

    return true;
}

void ProgramEditor::prepareForClosing()
{
    if (layoutManager != nullptr)
        layoutManager->hideLayout (true, true, true);

    if (auto* plugins = velqa::PluginManager::getInstanceWithoutCreating())
        plugins->leaveActiveState();

    for (auto* panel : std::vector<velqa::DevicePanel*> (velqa::DevicePanel::getRegisteredPanels()))
        panel->resetOutputs();

    mixerPanel->resetOutputs();
}

} // namespace brelvox
