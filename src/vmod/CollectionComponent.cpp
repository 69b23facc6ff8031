#include "vmod/CollectionComponent.h"

#include "itracks/ITunesNodes.h"
#include "stuff/AdvancedSpotlightEditor.h"

#include <functional>

#include "tracks-db/CurrentSelection.h"

#include "control/ControlCenter.h"
#include "control/ControlDescription.h"
#include "control/Control.h"
#include "control/ControlState.h"
#include "core/ProcessSingleton.h"
#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"
#include "stuff/Command.h"
#include "stuff/ExportRowsCommand.h"
#include "stuff/Node.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/Query.h"
#include "stuff/RepositoryRegistry.h"
#include "task/TaskManager.h"

#include <optional>
#include "vmod/CommandFactories.h"
#include "vmod/DeckMode.h"
#include "vmod/TableEditor.h"
#include "tracks-db/AlbumFilters.h"
#include "tracks-db/TypedTracksContentEditor.h"
#include "tracks-db/TracksDbSettingsProvider.h"
#include "tracks-db/history/HistoryContentEditor.h"
#include "tracks-db/AlbumsContentEditor.h"
#include "tracks/list/smart/SmartPlaylistContentEditor.h"
#include "tracks/remote/RemoteTracksEditors.h"
#include "vmod/CollectionRepositoryLookAndFeel.h"
#include "vmod/InfoSectionFactory.h"
#include "vmod/TreeStrips.h"

namespace vmod
{

namespace
{
constinit core::ProcessSingleton<TracksRackBrowsableContainer> tracksRack;
const juce::String tracksRackName ("Tracks Rack");
} // namespace

//==============================================================================
TracksRackBrowsableContainer::TracksRackBrowsableContainer()
{
    using namespace control;
    using Rack = TracksRackBrowsableContainer;
    setOwnerInfo (CollectionComponent::trackerFamily, 1, tracksRackName);

    addControl (new IntegerMethodInputControl<Rack> (*this, &Rack::changeActive), changeActiveBrowsable,
                "ChangeActiveBrowsable", "Change the Active Browsable", ControlDescription::input, false);
    addControl (new IntegerMethodInputControl<Rack> (*this, &Rack::browseActive), browseActiveBrowsable,
                "BrowseActiveBrowsable", "Browse the Active Browsable", ControlDescription::input, false);
    addControl (performPrimaryActionOnActiveBrowsable, "PerformPrimaryActionOnActiveBrowsable",
                "Perform Primary Action On Active Browsable", new TriggerMethodInputControl<Rack> (*this, &Rack::performPrimaryAction));
    addControl (performActionBOnActiveBrowsable, "PerformActionBOnActiveBrowsable",
                "Perform Secondary Action On Active Browsable", new TriggerMethodInputControl<Rack> (*this, &Rack::performSecondaryAction));
    addControl (new IntegerMethodInputControl<Rack> (*this, &Rack::performTertiaryAction), performActionCOnActiveBrowsable,
                "PerformActionCOnActiveBrowsable", "Perform Tertiary Action On Active Browsable", ControlDescription::input, false);
}

TracksRackBrowsableContainer::~TracksRackBrowsableContainer() = default;

juce::String TracksRackBrowsableContainer::getActiveBrowsableName() const
{
    auto* active = activeBrowsable();
    return active != nullptr ? active->getBrowsableName() : juce::String();
}

void TracksRackBrowsableContainer::fillActiveBrowsableItems (std::vector<Row>& items, int& currentIndex, int option) const
{
    if (auto* active = activeBrowsable())
    {
        active->fillDisplayItems (items, currentIndex, option);
        return;
    }

    items.clear();
    currentIndex = -1;
}

void TracksRackBrowsableContainer::getVisibleRows (std::vector<Row>& rows, int& selectedRow, bool window) const
{
    fillActiveBrowsableItems (rows, selectedRow, window ? 1 : 0);
}

juce::Image TracksRackBrowsableContainer::getSelectedArtwork() const
{
    auto* active = activeBrowsable();
    return active != nullptr ? active->getCurrentItemImage() : juce::Image();
}

void TracksRackBrowsableContainer::activateBrowsable (vice::Browsable* browsable)
{
    if (browsable != nullptr && browsable->isAvailable())
        selectPage (browsable, true);
}

void TracksRackBrowsableContainer::browse (int delta)
{
    if (getPages().size() < 2 || delta == 0)
        return;

    vice::BrowsableContainer::browse (delta);
}

void TracksRackBrowsableContainer::changeActive (int delta)
{
    browse (delta);

    if (delta != 0)
        publishSelectionChanged();
}

void TracksRackBrowsableContainer::browseActive (int delta)
{
    if (auto* active = activeBrowsable())
        active->browse (delta);
}

void TracksRackBrowsableContainer::performPrimaryAction()
{
    if (auto* active = activeBrowsable())
        active->primaryAction();
}

void TracksRackBrowsableContainer::performSecondaryAction()
{
    if (auto* active = activeBrowsable())
        active->secondaryAction();
}

void TracksRackBrowsableContainer::performTertiaryAction (int code)
{
    if (auto* active = activeBrowsable())
        if (! active->tertiaryAction (code))
            changeActive (1);
}

void TracksRackBrowsableContainer::publishSelectionChanged()
{
    if (auto* centre = control::ControlCenter::getInstance())
        centre->publishState (control::ControlState (control::ControlAddress (CollectionComponent::trackerFamily, 1, selectionChanged),
                                                     control::ControlValue::makeTrigger()));
}

juce::Image getPlaceholderCover()
{
    return CollectionRepositoryLookAndFeel::getDefaultArtworkImage();
}

TracksRackBrowsableContainer* TracksRackBrowsableContainer::getInstance()
{
    return tracksRack.get();
}

void TracksRackBrowsableContainer::deleteInstance()
{
    tracksRack.destroy();
}

//==============================================================================
namespace
{
/** A Trigger, Integer or String control that runs a function of the panel. */
class TriggerFunctionControl final : public control::TriggerInputControl
{
public:
    explicit TriggerFunctionControl (std::function<void()> f) : function (std::move (f)) {}
    void trigger() override { function(); }

private:
    std::function<void()> function;
};

class IntegerFunctionControl final : public control::IntegerInputControl
{
public:
    explicit IntegerFunctionControl (std::function<void (int)> f) : function (std::move (f)) {}
    void set (std::int32_t value) override { function (value); }

private:
    std::function<void (int)> function;
};

class StringFunctionControl final : public control::StringInputControl
{
public:
    explicit StringFunctionControl (std::function<void (const juce::String&)> f) : function (std::move (f)) {}
    void set (const juce::String& value) override { function (value); }

private:
    std::function<void (const juce::String&)> function;
};

constexpr std::uint8_t yes = 1, no = 0;
} // namespace

CollectionComponent::CollectionComponent (settings::SettingsManager* settings) : settingsManager (settings)
{
    setComponentID ("centerCollectionZone");

    nodeDock = std::make_unique<stuff::NodeDock>();
    nodeDock->addListener (this);
    nodeDock->setComponentID ("nodeDock");
    nodeDockView = std::make_unique<stuff::NodeDockView> (*nodeDock);

    editorFactory = std::make_unique<stuff::NodeEditorFactory>();

    // The automatic-playback list's editor, whose bar gives the controls 50 to 57. It comes
    // before the track lists' pane, which would take the list's node too.
    if (auto* autoPlay = AutoPlayController::getInstance())
    {
        std::array<std::uint8_t, 8> numbers {};
        for (size_t i = 0; i < numbers.size(); ++i)
            numbers[i] = static_cast<std::uint8_t> (firstAutoplayControl + i);

        autoPlaylistEditor = std::make_unique<tracks_db::AutoPlaylistContentEditor> (
            *autoPlay, trackerFamily, 1, tracksRackName, numbers,
            settingsManager != nullptr ? new TableEditor (settingsManager) : nullptr, settingsManager);
        editorFactory->addContentEditor (autoPlaylistEditor.get());
        auto& bar = autoPlaylistEditor->getControlBar().getControlled();
        setNextControllable (&bar);

        if (auto* centre = control::ControlCenter::getInstance())
            centre->registerControls (bar);
    }

    // The iTunes root's own pane, with its title bar and "Reload".
    otherEditors.push_back (std::make_unique<itracks::ITunesRootContentPane>());
    editorFactory->addContentEditor (otherEditors.back().get());

    // An online service's pane (its welcome card, its search choices), before the track lists'
    // pane, which would take its nodes too.
    otherEditors.push_back (std::make_unique<tracks::RemoteTracksContentEditor> (
        settingsManager != nullptr ? new TableEditor (settingsManager) : nullptr, settingsManager));
    editorFactory->addContentEditor (otherEditors.back().get());

    // The track lists' pane, on the collection's own table and album stage; the typed lists,
    // the history and the smart lists show in it too.
    if (settingsManager != nullptr)
        tracksEditor = std::make_unique<tracks::TracksContentEditor> (*settingsManager, new tracks_db::AlbumFilterPipeline(),
                                                                     new TableEditor (settingsManager));

    // The other content editors in the order the factory asks them.
    if (tracksEditor != nullptr)
    {
        otherEditors.push_back (std::make_unique<tracks_db::TypedTracksContentEditor> (*tracksEditor));
        editorFactory->addContentEditor (otherEditors.back().get());
        // A history session shows the pane in the history editor, under its recorded files.
        auto history = std::make_unique<tracks_db::HistoryContentEditor> (*tracksEditor);
        historyEditor = history.get();
        editorFactory->addContentEditor (historyEditor);
        otherEditors.push_back (std::move (history));
        otherEditors.push_back (std::make_unique<tracks::SmartPlaylistContentEditor> (*tracksEditor));
        editorFactory->addContentEditor (otherEditors.back().get());
        editorFactory->addContentEditor (tracksEditor.get());
        otherEditors.push_back (std::make_unique<tracks_db::AlbumsContentEditor> (*settingsManager));
        editorFactory->addContentEditor (otherEditors.back().get());
    }

    otherEditors.push_back (std::make_unique<stuff::DefaultRepositoryNodeContentEditor>());
    editorFactory->addContentEditor (otherEditors.back().get());

    // The node headers: an online service's, the typed lists', the other track lists', the plain
    // ones, the default.
    nodeHeaders.push_back (std::make_unique<tracks::RemoteTracksHeaderComponent>());

    if (settingsManager != nullptr)
    {
        nodeHeaders.push_back (std::make_unique<tracks_db::SpecificTracksHeaderComponent> (*settingsManager));
        nodeHeaders.push_back (std::make_unique<tracks_db::GeneralTracksHeaderComponent> (*settingsManager));
    }

    nodeHeaders.push_back (std::make_unique<tracks::SimpleTracksHeaderComponent>());
    nodeHeaders.push_back (std::make_unique<stuff::DefaultCollectionRepositoryNodeHeaderComponent>());

    for (auto& header : nodeHeaders)
        editorFactory->addHeader (header.get());

    fileTreeHeader = std::make_unique<FileTracksTreeViewHeaderComponent>();
    itunesTreeHeader = std::make_unique<ITracksTreeViewHeaderComponent>();
    defaultTreeHeader = std::make_unique<stuff::DefaultRepositoryNodeTreeViewHeaderComponent>();
    treeFooter = std::make_unique<CollectionTreeViewFooterComponent>();
    remoteTreeHeader = std::make_unique<tracks::RemoteTracksTreeViewHeaderComponent>();
    editorFactory->addTreeViewHeader (remoteTreeHeader.get());
    editorFactory->addTreeViewHeader (fileTreeHeader.get());
    editorFactory->addTreeViewHeader (itunesTreeHeader.get());
    editorFactory->addTreeViewHeader (defaultTreeHeader.get());
    editorFactory->addTreeViewFooter (treeFooter.get());
    repositoryEditor = std::make_unique<stuff::AtomicRepositoryEditor> (*editorFactory, settingsManager);
    repositoryEditor->browserPort.connectTo (nodeDock->browserPort, true);
    repositoryEditor->pathPort.connectTo (nodeDock->pathPort, true);
    repositoryEditor->addChangeListener (this);
    addAndMakeVisible (*repositoryEditor);

    addPort (collectionPort);
    addPort (repositoryEditor->rowsPort);
    repositoryEditor->uriPort.setValue (stuff::Uri());
    addPort (repositoryEditor->uriPort);
    nodeDock->selectedIndexPort.setValue (nodeDock->getSelectedIndex());
    addPort (nodeDock->selectedIndexPort);

    // The rack browses the track table, the dock and the node tree.
    if (auto* rack = TracksRackBrowsableContainer::getInstance())
    {
        if (tracksEditor != nullptr)
            tracksEditor->addTableTo (*rack);

        rack->addBrowsable (nodeDock.get());
        rack->addBrowsable (&repositoryEditor->getTreeWrapper());
    }

    // The program-wide current selection follows the editor's selected rows.
    if (auto* selection = tracks_db::CurrentSelection::getInstance())
        selection->rowsPort.connectTo (repositoryEditor->rowsPort, true);

    registerPanelControls();

    if (settingsManager != nullptr)
    {
        settingsManager->addListener (this);
        settingChanged (settingsManager, tracks_db::TracksDbSettingsProvider::historyNamingPattern);
    }
}

void CollectionComponent::forgetSettingsStore (settings::SettingsManager& leaving)
{
    if (settingsManager != &leaving)
        return;

    settingsManager->removeListener (this);
    settingsManager = nullptr;
}

CollectionComponent::~CollectionComponent()
{
    tracks_db::CurrentSelection::deleteInstance();

    if (settingsManager != nullptr)
        settingsManager->removeListener (this);

    removePort (collectionPort);
    removePort (repositoryEditor->rowsPort);
    removePort (repositoryEditor->uriPort);
    removePort (nodeDock->selectedIndexPort);
    repositoryEditor->removeChangeListener (this);
    nodeDock->removeListener (this);

    if (auto* rack = TracksRackBrowsableContainer::getInstance())
    {
        rack->removeBrowsable (&repositoryEditor->getTreeWrapper());
        rack->removeBrowsable (nodeDock.get());

        if (tracksEditor != nullptr)
            rack->removeBrowsable (&tracksEditor->getTable());
    }

    if (currentCollection != nullptr)
    {
        currentCollection->removeListener (this);
        history.clearEntries();
    }

    disconnect();
    setToolDock (nullptr);
    removeAllChildren();
    if (auto* current = tracks_db::CurrentSelection::getInstanceWithoutCreating(); current != nullptr && repositoryEditor != nullptr
                                                                     && current->rowsPort.isConnectedTo (&repositoryEditor->rowsPort))
        current->rowsPort.disconnect();
    // The browser lets go of the content editor it shows before the editors go.
    repositoryEditor.reset();
    autoPlaylistEditor.reset();
    // The editors built on the shared tracks editor go before it.
    historyEditor = nullptr;
    otherEditors.clear();
    nodeHeaders.clear();
    tracksEditor.reset();
    editorFactory.reset();
    treeFooter.reset();
    defaultTreeHeader.reset();
    itunesTreeHeader.reset();
    fileTreeHeader.reset();
    nodeDockView.reset();
    nodeDock.reset();
    currentCollection = nullptr;
}

void CollectionComponent::registerPanelControls()
{
    using control::ControlDescription;
    setOwnerInfo (trackerFamily, 1, tracksRackName);

    const auto trigger = [this] (std::uint8_t id, const char* alias, const char* name, bool hidden, std::function<void()> f) {
        addControl (new TriggerFunctionControl (std::move (f)), id, alias, name, ControlDescription::input, hidden);
    };
    const auto integer = [this] (std::uint8_t id, const char* alias, const char* name, std::function<void (int)> f) {
        addControl (new IntegerFunctionControl (std::move (f)), id, alias, name, ControlDescription::input, false);
    };
    const auto text = [this] (std::uint8_t id, const char* alias, const char* name, std::function<void (const juce::String&)> f) {
        addControl (new StringFunctionControl (std::move (f)), id, alias, name, ControlDescription::input, true);
    };
    const auto quad = [] { return velqa::readSettingFlag(); };

    addControl (new control::LogicMethodValueControl<CollectionComponent> (*this, &CollectionComponent::setCollectionExpanded,
                                                                          &CollectionComponent::isCollectionExpanded),
                expandCollapseCollection, "ExpandCollapseCollection", "Expand/Collapse collection", ControlDescription::inputOutput, false);
    integer (1, "TracksBrowse", "Browse Tracks", [this] (int v) { browseTracks (v); });
    integer (2, "TreeBrowse", "Browse Tree", [this] (int v) { browseTree (v); });
    trigger (3, "ExpandCollapseTree", "Expand/Collapse Tree", false, [this] { expandCollapseTree(); });
    addControl (new control::IntegerMethodValueControl<CollectionComponent> (*this, &CollectionComponent::browseNodeDock,
                                                                            &CollectionComponent::readNodeDockIndex),
                nodeDockBrowse, "NodeDockBrowse", "Browse NodeDock", ControlDescription::inputOutput, false);
    trigger (focusSpotlight, "FocusSpotlight", "Focus The Spotlight", false, [this] { giveSpotlightFocus(); });
    trigger (11, "LoadInPlayerA", "Load in Player A", false, [this] { loadSelectionInPlayer (0, no, yes, yes); });
    trigger (12, "LoadInPlayerB", "Load in Player B", false, [this] { loadSelectionInPlayer (1, no, yes, yes); });
    trigger (13, "LoadInPlayerC", "Load in Player C", false, [this, quad] { if (quad()) loadSelectionInPlayer (2, no, yes, yes); });
    trigger (14, "LoadInPlayerD", "Load in Player D", false, [this, quad] { if (quad()) loadSelectionInPlayer (3, no, yes, yes); });
    trigger (20, "LoadAudioInPlayerA", "Load Audio in Player A", true, [this] { loadSelectionInPlayer (0, no, yes, no); });
    trigger (21, "LoadAudioInPlayerB", "Load Audio in Player B", true, [this] { loadSelectionInPlayer (1, no, yes, no); });
    trigger (24, "LoadVideoInPlayerA", "Load Video in Player A", true, [this] { loadSelectionInPlayer (0, no, no, yes); });
    trigger (25, "LoadVideoInPlayerB", "Load Video in Player B", true, [this] { loadSelectionInPlayer (1, no, no, yes); });
    trigger (15, "LoadInPlayerAByForce", "Load in Player A By Force", true, [this] { loadSelectionInPlayer (0, yes, yes, yes); });
    trigger (16, "LoadInPlayerBByForce", "Load in Player B By Force", true, [this] { loadSelectionInPlayer (1, yes, yes, yes); });
    text (36, "LoadTrackInPlayerAByPath", "Load Track only in Player A By Path", [this] (const juce::String& p) { loadPathInPlayer (0, p, false, no); });
    text (37, "LoadTrackInPlayerBByPath", "Load Audio only in Player B By Path", [this] (const juce::String& p) { loadPathInPlayer (1, p, false, no); });
    text (38, "LoadAudioInPlayerAByPath", "Load Audio only in Player A By Path", [this] (const juce::String& p) { loadPathInPlayer (0, p, true, no); });
    text (39, "LoadAudioInPlayerBByPath", "Load Audio only in Player B By Path", [this] (const juce::String& p) { loadPathInPlayer (1, p, true, no); });
    trigger (40, "LoadInActivePlayer", "Load in Active Player", false, [this] { loadSelectionInPlayer (4, no, yes, yes); });
    trigger (19, "LoadInActivePlayerByForce", "Load in Active Player By Force", true, [this] { loadSelectionInPlayer (4, yes, yes, yes); });
    trigger (41, "LoadInFirstAvailablePlayer", "Load in First Available Player", false, [this] { loadSelectionInPlayer (5, no, yes, yes); });
    integer (42, "LoadInSamplerCPad", "Load in Sampler C Pad", [this, quad] (int v) { if (quad()) loadSelectionInSampler (0, v); });
    integer (43, "LoadInSamplerDPad", "Load in Sampler D Pad", [this, quad] (int v) { if (quad()) loadSelectionInSampler (1, v); });
    integer (44, "LoadInActiveSamplerPad", "Load in Active Sampler Pad", [this] (int v) { loadSelectionInSampler (2, v); });
    trigger (17, "LoadInPlayerCByForce", "Load in Player C By Force", true, [this, quad] { if (quad()) loadSelectionInPlayer (2, yes, yes, yes); });
    trigger (18, "LoadInPlayerDByForce", "Load in Player D By Force", true, [this, quad] { if (quad()) loadSelectionInPlayer (3, yes, yes, yes); });
    text (28, "LoadInPlayerAByDragHash", "Load in Player A By Drag Hash", [this] (const juce::String& k) { loadDragKeyInPlayer (0, k, no, yes); });
    text (29, "LoadInPlayerBByDragHash", "Load in Player B By Drag Hash", [this] (const juce::String& k) { loadDragKeyInPlayer (1, k, no, yes); });
    text (32, "LoadAudioInPlayerAByDragHash", "Load Audio only in Player A By Drag Hash", [this] (const juce::String& k) { loadDragKeyInPlayer (0, k, no, no); });
    text (33, "LoadAudioInPlayerBByDragHash", "Load Audio only in Player BBy Drag Hash", [this] (const juce::String& k) { loadDragKeyInPlayer (1, k, no, no); });
    trigger (addToPrepare, "AddToPrepare", "Add to Prepare", false, [this] { addSelectionTo (false); });
    trigger (addToAutoPlay, "AddToAutoPlay", "Add to Autoplay", false, [this] { addSelectionTo (true); });
    addControl (new control::IntegerMethodOutputControl<CollectionComponent> (*this, &CollectionComponent::readNothing),
                selectionChanged, "SelectionChanged", "Selection Changed", ControlDescription::output, false);

}

void CollectionComponent::setToolDock (ToolDock* dock)
{
    if (toolDock != nullptr)
    {
        toolDock->selectedRowsInput.disconnect();
        toolDock->uriInput.disconnect();
        removeChildComponent (toolDock);
    }

    toolDock = dock;

    // The dock's tools follow the browser's selection and its address.
    if (toolDock != nullptr && repositoryEditor != nullptr)
    {
        toolDock->selectedRowsInput.connectTo (repositoryEditor->rowsPort, true);
        toolDock->uriInput.connectTo (repositoryEditor->uriPort, true);
    }

    // The chain: the panel, the automatic-playback bar, then the tool dock when it is a
    // controllable (otherwise what followed the panel before).
    if (autoPlaylistEditor != nullptr)
    {
        auto& bar = autoPlaylistEditor->getControlBar().getControlled();
        auto* after = getNextControllable() == &bar ? bar.getNextControllable() : getNextControllable();

        if (auto* controllable = dynamic_cast<control::Controllable*> (dock))
            after = controllable;

        bar.setNextControllable (after);
        setNextControllable (&bar);
    }

    if (toolDock != nullptr)
    {
        addAndMakeVisible (toolDock);
        resized();
    }
}

void CollectionComponent::resized()
{
    auto area = getLocalBounds();

    if (toolDock != nullptr)
    {
        const auto width = toolDock->getDockWidth();
        toolDock->setBounds (area.removeFromRight (width));
    }

    if (repositoryEditor != nullptr)
        repositoryEditor->setBounds (area);
}

//==============================================================================
bool CollectionComponent::getValue (const control::ControlAddress& address, control::ControlValue& value) const
{
    if (address.getFamily() == trackerFamily && address.getInstance() == 1 && address.getControl() == nodeDockBrowse)
    {
        nodeDock->selectedIndexPort.update();
        value = control::ControlValue::makeInteger (nodeDock->selectedIndexPort.getValue());
        return true;
    }

    return control::Controlled::getValue (address, value);
}

void CollectionComponent::publish (std::uint8_t control, const control::ControlValue& value)
{
    if (auto* centre = control::ControlCenter::getInstance())
        centre->publishState (control::ControlState (control::ControlAddress (trackerFamily, 1, control), value));
}

void CollectionComponent::portsChanged()
{
    if (hasChanged (&collectionPort))
    {
        collectionPort.update();
        const auto collection = collectionPort.getValue();

        if (collection != currentCollection)
        {
            if (currentCollection != nullptr)
            {
                currentCollection->removeListener (this);
                history.clearEntries();
            }

            disconnect();
            currentCollection = collection;

            if (currentCollection != nullptr)
            {
                // A large collection's tracks are read away from the window first: its lists
                // follow once they can be taken without holding the input.
                // Not held by the call: the collection's own rows keep it until the read is over.
                const auto* opened = currentCollection.get();
                juce::Component::SafePointer<CollectionComponent> self (this);
                const auto connectOpened = [self, opened]
                {
                    if (self != nullptr && self->currentCollection.get() == opened)
                    {
                        self->connect (*self->currentCollection);
                        self->currentCollection->addListener (self.getComponent());
                    }
                };
                if (! currentCollection->startLoadingMusicRows (connectOpened))
                    connectOpened();
            }
        }
    }

    if (hasChanged (&repositoryEditor->uriPort))
    {
        repositoryEditor->uriPort.update();
        publish (selectionChanged, control::ControlValue::makeTrigger());
    }

    if (hasChanged (&nodeDock->selectedIndexPort))
    {
        nodeDock->selectedIndexPort.update();
        publish (nodeDockBrowse, control::ControlValue::makeInteger (nodeDock->selectedIndexPort.getValue()));
    }
}

void CollectionComponent::connect (tracks_db::Collection& collection)
{
    if (auto* autoPlay = AutoPlayController::getInstance())
        autoPlay->rowsInput.setValue (collection.getAutoPlayRows());

    history.historyRoot.setValue (collection.getHistoryNode());
    prepare.prepareNode.setValue (collection.getPrepareNode());

    if (tracksEditor != nullptr)
        tracks_db::connectAlbumSource (tracksEditor->getFilterPipeline(), collection);

    if (auto* sections = InfoSectionFactory::getInstance())
        sections->albumRows.setValue (collection.getAlbumsRows());

    createDefaultSmartPlaylists (collection.getSchemeKey());

    tracks_db::DockEntries stored;
    collection.getDocks (stored);

    stuff::NodeDockEntries entries;
    for (const auto& entry : stored)
        entries.push_back ({ entry.browser, entry.uri, static_cast<int> (entry.flags) });

    // Filled without being told: these are the collection's own entries, not a change.
    nodeDock->removeListener (this);
    nodeDock->setEntries (entries);
    nodeDock->addListener (this);
}

void CollectionComponent::disconnect()
{
    // Every follower lets go of the old collection's lists before the new ones arrive.
    if (auto* sections = InfoSectionFactory::getInstance())
        sections->albumRows.setValue (nullptr);

    if (tracksEditor != nullptr)
        tracksEditor->getFilterPipeline().albumSourcePort.setValue (nullptr);

    history.historyRoot.setValue (nullptr);
    prepare.prepareNode.setValue (nullptr);

    if (auto* autoPlay = AutoPlayController::getInstanceWithoutCreating())
        autoPlay->rowsInput.setValue (nullptr);

    if (nodeDock == nullptr)
        return;

    nodeDock->removeListener (this);
    nodeDock->removeAll();
    nodeDock->addListener (this);
}

//==============================================================================
void CollectionComponent::settingChanged (settings::SettingsManager* manager, int key)
{
    if (manager == nullptr || ! manager->hasProperty (key))
        return;

    if (key == resizerBarSetting)
    {
        const auto position = manager->getProperty (key).getInt();

        if (position != repositoryEditor->getLayout().getItemCurrentPosition (1) && position > 0
            && position < repositoryEditor->getWidth())
            repositoryEditor->setTreeWidth (position);
    }
    else if (key == keyNotationSetting)
    {
        repaint();
    }
    else if (key == textHeightSetting)
    {
        repositoryEditor->getTree().setDefaultItemHeight (manager->getProperty (key).getInt() + 1);
    }
    else if (key == tracks_db::TracksDbSettingsProvider::historyNamingPattern)
    {
        history.namingPattern.setValue (manager->getProperty (key).toString());
    }
}

void CollectionComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != repositoryEditor.get() || settingsManager == nullptr || ! settingsManager->hasProperty (resizerBarSetting))
        return;

    const auto position = repositoryEditor->getLayout().getItemCurrentPosition (1);

    if (settingsManager->getProperty (resizerBarSetting).getInt() != position)
        settingsManager->setProperty (resizerBarSetting, settings::PropertyValue (position));
}

void CollectionComponent::dockChanged (stuff::NodeDock* dock)
{
    collectionPort.update();
    const auto collection = collectionPort.getValue();

    if (collection == nullptr || dock == nullptr)
        return;

    tracks_db::DockEntries entries;
    for (const auto& entry : dock->getEntries())
        entries.push_back ({ entry.browser, entry.address, static_cast<std::uint32_t> (entry.flags) });

    collection->setDocks (entries);
}

void CollectionComponent::repositoryReplaced (tracks_db::Collection*, const stuff::Uri& root)
{
    nodeDock->retargetScheme ("itunes-tracks", root.getAuthority());
}

//==============================================================================
void CollectionComponent::browseTracks (int delta)
{
    if (tracksEditor != nullptr && tracksEditor->isShowing())
    {
        tracksEditor->browse (delta);
        return;
    }

    if (auto* content = repositoryEditor->getContentEditor())
        if (auto* browsable = dynamic_cast<vice::Browsable*> (content); browsable != nullptr && content->isShowing())
            browsable->browse (delta);
}

void CollectionComponent::browseTree (int delta)
{
    auto& tree = repositoryEditor->getTreeWrapper();
    if (tree.isAvailable())
        tree.browse (delta);
}

void CollectionComponent::expandCollapseTree()
{
    auto& tree = repositoryEditor->getTreeWrapper();
    if (tree.isAvailable())
        tree.primaryAction();
}

void CollectionComponent::browseNodeDock (int delta)
{
    if (nodeDock->isShowing())
        nodeDock->browse (delta);
}

int CollectionComponent::readNodeDockIndex() const
{
    return nodeDock->selectedIndexPort.getValue();
}

void CollectionComponent::giveSpotlightFocus()
{
    // The search field of the list shown now: the header in the editor's slot holds it, some
    // levels down.
    std::function<stuff::AdvancedSpotlightEditor* (juce::Component&)> find = [&find] (juce::Component& parent) -> stuff::AdvancedSpotlightEditor* {
        for (auto* child : parent.getChildren())
        {
            if (! child->isVisible())
                continue;

            if (auto* spotlight = dynamic_cast<stuff::AdvancedSpotlightEditor*> (child))
                return spotlight;

            if (auto* found = find (*child))
                return found;
        }

        return nullptr;
    };

    if (repositoryEditor == nullptr)
        return;

    if (auto* spotlight = find (repositoryEditor->getHeaderSlot()))
    {
        auto& field = spotlight->getTextField();
        field.grabKeyboardFocus();
        field.selectAll();
    }
}

bool CollectionComponent::isCollectionExpanded() const
{
    if (collectionViewCondition)
        return collectionViewCondition();

    return false;
}

void CollectionComponent::setCollectionExpanded (bool expanded)
{
    if (expanded == isCollectionExpanded())
        return;

    if (auto* centre = control::ControlCenter::getInstance())
        centre->getCommandManager().invokeDirectly (expandCollapseCommandId, false);
}

//==============================================================================
void CollectionComponent::loadSelectionInPlayer (int deck, std::uint8_t force, std::uint8_t audio, std::uint8_t video)
{
    if (force == 0 && AutoPlayController::isActive())
        return;

    repositoryEditor->rowsPort.update();
    const auto rows = repositoryEditor->rowsPort.getValue();

    if (rows == nullptr || rows->getSize() == 0)
        return;

    repositoryEditor->uriPort.update();
    const auto uri = repositoryEditor->uriPort.getValue();

    if (auto* factory = getLoadPlayerCommandFactory())
        if (auto command = factory->create (uri, deck, force, audio, video))
            command->execute();
}

void CollectionComponent::loadSelectionInSampler (int sampler, int controlValue)
{
    repositoryEditor->rowsPort.update();
    const auto rows = repositoryEditor->rowsPort.getValue();

    if (rows == nullptr || rows->getSize() == 0)
        return;

    repositoryEditor->uriPort.update();
    const auto uri = repositoryEditor->uriPort.getValue();

    if (auto* factory = getLoadSamplerCommandFactory())
        if (auto command = factory->create (uri, sampler, controlValue - 1))
            command->execute();
}

namespace
{
/** The rows a drop or an import placed in the collection, as the collection's root with a query
    selecting them; empty when there are none. */
stuff::Uri rowsPlacedBy (lube::Command& command, const stuff::Uri& root)
{
    auto* move = dynamic_cast<stuff::MoveCommand*> (&command);

    if (move == nullptr || move->getTargetIds().isEmpty())
        return {};

    return stuff::Uri (root, stuff::IdSelectionQuery (move->getTargetIds()));
}
} // namespace

void CollectionComponent::loadDragKeyInPlayer (int deck, const juce::String& dragKey, std::uint8_t force, std::uint8_t video)
{
    if (force == 0 && AutoPlayController::isActive())
        return;

    collectionPort.update();
    const auto collection = collectionPort.getValue();

    if (collection == nullptr)
        return;

    const auto root = collection->getRootUri();
    const auto rootNode = stuff::findNode (root);
    auto* provider = stuff::getNodeCommandProvider();

    if (rootNode == nullptr || provider == nullptr)
        return;

    // The drop may import tracks: the analysis jobs wait until the load is done, whatever way
    // this returns.
    std::optional<task::TaskManager::ScopedSuspend> suspension;
    if (taskManager != nullptr)
        suspension.emplace (*taskManager);

    auto drop = provider->getDropCommand (*rootNode, dragKey, loadDropMode, -1);

    if (drop == nullptr)
        return;

    drop->execute();
    const auto rows = rowsPlacedBy (*drop, root);

    if (rows.isEmpty())
        return;

    if (auto* factory = getLoadPlayerCommandFactory())
        if (auto command = factory->create (rows, deck, force, 1, video))
            command->execute();
}

void CollectionComponent::loadPathInPlayer (int deck, const juce::String& path, bool audioOnly, std::uint8_t force)
{
    collectionPort.update();
    const auto collection = collectionPort.getValue();
    auto* provider = stuff::getNodeCommandProvider();

    if (collection == nullptr || provider == nullptr)
        return;

    const auto root = collection->getRootUri();
    auto import = provider->createCommand (root, juce::StringArray (path));

    if (import == nullptr)
        return;

    const auto status = import->execute();

    if (status != nullptr && ! status->isOk())
        return;

    const auto rows = rowsPlacedBy (*import, root);

    if (rows.isEmpty())
        return;

    if (auto* factory = getLoadPlayerCommandFactory())
        if (auto command = factory->create (rows, deck, force, 1, audioOnly ? 0 : 1))
            command->execute();
}

void CollectionComponent::addSelectionTo (bool autoPlayList)
{
    repositoryEditor->rowsPort.update();
    const auto rows = repositoryEditor->rowsPort.getValue();

    if (rows == nullptr || rows->getSize() == 0)
        return;

    repositoryEditor->uriPort.update();
    const auto source = repositoryEditor->uriPort.getValue();

    collectionPort.update();
    const auto collection = collectionPort.getValue();

    if (collection == nullptr)
        return;

    const auto target = autoPlayList ? collection->getAutoPlayUri() : collection->getPrepareUri();
    stuff::ExportRowsCommand transfer (source, target);
    transfer.execute();
}

} // namespace vmod
