#pragma once

#include "control/Controlled.h"
#include "pipes/PortHolder.h"
#include "settings/SettingsListener.h"
#include "stuff/AtomicRepositoryEditor.h"
#include "stuff/NodeDock.h"
#include "stuff/NodeEditorFactory.h"
#include "tracks-db/AutoPlaylistContentEditor.h"
#include "tracks-db/history/HistoryContentEditor.h"
#include "tracks/list/TracksContentEditor.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/AutoPlayController.h"
#include "vmod/Player.h"
#include "vmod/ToolDock.h"
#include "vice/Browsable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace task
{
class TaskManager;
}

namespace vmod
{

/** The tracks rack: the one program-wide rack of the collection views (track tables, node
    dock, node tree) that a controller browses without a mouse. One of its browsables is active
    at a time; the controls of the Tracker family, instance 1 ("Tracks Rack"), switch the active
    browsable (6), browse inside it (7) and trigger its primary (8), secondary (9) and tertiary
    (10) actions. The CDJ drivers read the active browsable's lines and artwork through it.

    The browsables are not owned: each component removes its own before it goes. A
    process-wide singleton made on first request; message thread only. */
class TracksRackBrowsableContainer : public control::Controlled, public vice::BrowsableContainer
{
public:
    static constexpr std::uint8_t changeActiveBrowsable = 6, browseActiveBrowsable = 7,
                                  performPrimaryActionOnActiveBrowsable = 8, performActionBOnActiveBrowsable = 9,
                                  performActionCOnActiveBrowsable = 10, addToPrepare = 58, selectionChanged = 61;

    using Row = vice::Browsable::DisplayItem;

    static TracksRackBrowsableContainer* getInstance();
    static void deleteInstance();

    TracksRackBrowsableContainer();
    ~TracksRackBrowsableContainer() override;

    /** The active browsable's name; empty when none is active. */
    juce::String getActiveBrowsableName() const;
    /** Lets the active browsable fill the items (at most as many as the vector holds) and set
        the current index; with no active browsable the vector is emptied and the index is -1. */
    void fillActiveBrowsableItems (std::vector<Row>& items, int& currentIndex, int option) const;
    /** The lines a player's display shows: fillActiveBrowsableItems (window: option 1). */
    void getVisibleRows (std::vector<Row>& rows, int& selectedRow, bool window) const;
    /** The artwork of the active browsable's current row; a null image when there is none. */
    juce::Image getSelectedArtwork() const;

    /** Makes the browsable active, unless it already is or cannot be activated. */
    void activateBrowsable (vice::Browsable* browsable);

    /** Changes the active browsable by n available steps, wrapping past either end; with fewer
        than two browsables or n = 0 nothing happens. */
    void browse (int delta) override;

    /** Publishes the Trigger state of (Tracker, 1, 61) "SelectionChanged" through the control
        centre, if there is one. */
    void publishSelectionChanged();

    // The controls' handlers.
    void changeActive (int delta);
    void browseActive (int delta);
    void performPrimaryAction();
    void performSecondaryAction();
    void performTertiaryAction (int code);

private:
    vice::Browsable* activeBrowsable() const { return getCurrentPage(); }

    JUCE_DECLARE_NON_COPYABLE (TracksRackBrowsableContainer)
};

/** The collection look and feel's cover shown when a row has no artwork: 100 x 100. */
juce::Image getPlaceholderCover();

/** The collection panel, the main window's browser area (the skin's "centerCollectionZone"):
    the node dock, the repository editor (node tree, resizer bar, content of the current node)
    and, once the main window hands it over, the tool dock on its right edge. It is the control
    device of the Tracker family, instance 1 ("Tracks Rack"): its controls browse the tree and
    the tables, focus the search field and load the current selection onto decks and samplers
    through the command factories.

    It follows the open collection through its collection port: the node dock's entries come
    from the collection's Docks table and go back there whenever the user changes the dock.
    Settings followed: "ResizerBar Position" (written when the bar moves), "Text Height" and
    "Key Notation". Port reactions come in the port holder's asynchronous update. Message
    thread. Not copyable. */
class CollectionComponent : public juce::Component,
                            public control::Controlled,
                            public pipes::PortHolder,
                            public settings::SettingsListener,
                            public juce::ChangeListener,
                            public stuff::NodeDockListener,
                            public tracks_db::CollectionListener
{
public:
    static constexpr std::uint8_t trackerFamily = 4;
    static constexpr std::uint8_t nodeDockBrowse = 4, focusSpotlight = 5;
    /** The automatic-playback control bar's controls, in its order from "AutoplayStartStop". */
    static constexpr std::uint8_t firstAutoplayControl = 50, autoplayFadeTime = 54;
    static constexpr std::uint8_t addToPrepare = 58, addToAutoPlay = 59;
    static constexpr std::uint8_t expandCollapseCollection = 60;
    static constexpr std::uint8_t selectionChanged = 61;
    /** The main window's application command that toggles the collection view. */
    static constexpr int expandCollapseCommandId = 0x20052;
    static constexpr int resizerBarSetting = static_cast<int> (0xff010003);
    static constexpr int keyNotationSetting = 0x3000, textHeightSetting = 0x3001;
    /** The drop mode of loads: the collection's root may also be the drop's source. */
    static constexpr int loadDropMode = 128;

    /** The settings manager keeps the panel's settings (none: nothing is read or stored). */
    explicit CollectionComponent (settings::SettingsManager* settings = nullptr);
    ~CollectionComponent() override;

    /** The settings store is going: the panel stops listening to it and never reaches it again. */
    void forgetSettingsStore (settings::SettingsManager& leaving);

    juce::String getName() const override { return "CollectionComponent"; }

    /** Hosts the dock (not owned; null removes it). */
    void setToolDock (ToolDock* dock);
    ToolDock* getToolDock() const noexcept { return toolDock; }

    CollectionInputPort& getCollectionPort() noexcept { return collectionPort; }
    /** Null while it is made and after the module shutdown. */
    AutoPlayController* getAutoPlayController() noexcept { return AutoPlayController::getInstance(); }
    HistoryPlayerListener& getHistoryListener() noexcept { return history; }
    PreparePlayerListener& getPrepareListener() noexcept { return prepare; }
    stuff::NodeDock& getNodeDock() noexcept { return *nodeDock; }
    /** The dock's vertical scrolling view, which the skin places as "nodeDock". */
    stuff::NodeDockView& getNodeDockView() noexcept { return *nodeDockView; }
    stuff::AtomicRepositoryEditor& getRepositoryEditor() noexcept { return *repositoryEditor; }
    /** The content editors, node headers and tree strips the repository editor picks among. */
    stuff::NodeEditorFactory& getEditorFactory() noexcept { return *editorFactory; }
    /** The collection the panel is wired to; null when none. */
    const core::Ref<tracks_db::Collection>& getCurrentCollection() const noexcept { return currentCollection; }

    /** The automatic-playback list's editor, whose control bar holds the controls 50 to 57;
        null when the automatic playback is gone (after the module's shutdown). */
    tracks_db::AutoPlaylistContentEditor* getAutoPlaylistEditor() const noexcept { return autoPlaylistEditor.get(); }
    /** The content editor of the collection's track lists; null without a settings manager. */
    tracks::TracksContentEditor* getTracksEditor() const noexcept { return tracksEditor.get(); }
    /** The history sessions' content editor, one of the other editors; null without the pane. */
    tracks_db::HistoryContentEditor* getHistoryEditor() const noexcept { return historyEditor; }
    /** The jobs a drag-key load suspends while it runs (none: nothing is suspended). */
    void setTaskManager (task::TaskManager* manager) noexcept { taskManager = manager; }

    /** Answers whether the collection view is expanded (the skin's "isCollectionView();" by
        default). */
    void setCollectionViewCondition (std::function<bool()> condition) { collectionViewCondition = std::move (condition); }

    //==============================================================================
    // What the load controls run.
    /** deck 0-3 A-D, 4 the active deck, 5 the first free one. */
    void loadSelectionInPlayer (int deck, std::uint8_t force, std::uint8_t audio, std::uint8_t video);
    void loadDragKeyInPlayer (int deck, const juce::String& dragKey, std::uint8_t force, std::uint8_t video);
    void loadPathInPlayer (int deck, const juce::String& path, bool audioOnly, std::uint8_t force);
    /** sampler 0 C, 1 D, 2 the active one; the pad is the control value minus one. */
    void loadSelectionInSampler (int sampler, int controlValue);
    /** Transfers the selection to the open collection's prepare list or automatic-playback list. */
    void addSelectionTo (bool autoPlayList);

    //==============================================================================
    void resized() override;
    bool getValue (const control::ControlAddress& address, control::ControlValue& value) const override;
    void settingChanged (settings::SettingsManager* manager, int key) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void dockChanged (stuff::NodeDock* dock) override;
    /** The iTunes library moved: the dock's "itunes-tracks" entries follow it. */
    void repositoryReplaced (tracks_db::Collection* collection, const stuff::Uri& root) override;
    void collectionClosing (tracks_db::Collection*) override {}
    void collectionClosed (tracks_db::Collection*) override {}

protected:
    void portsChanged() override;

private:
    void registerPanelControls();
    void connect (tracks_db::Collection& collection);
    void disconnect();
    void publish (std::uint8_t control, const control::ControlValue& value);

    // The handlers of the browsing and focus controls.
    void browseTracks (int delta);
    void browseTree (int delta);
    void expandCollapseTree();
    void browseNodeDock (int delta);
    int readNodeDockIndex() const;
    void giveSpotlightFocus();
    void setCollectionExpanded (bool expanded);
    bool isCollectionExpanded() const;
    int readNothing() const { return 0; }
    void ignoreInteger (int) {}

    settings::SettingsManager* settingsManager;
    CollectionInputPort collectionPort;
    std::unique_ptr<stuff::NodeDock> nodeDock;
    std::unique_ptr<stuff::NodeDockView> nodeDockView;
    std::unique_ptr<stuff::NodeEditorFactory> editorFactory;
    std::unique_ptr<stuff::RepositoryNodeTreeViewHeaderComponent> fileTreeHeader, itunesTreeHeader;
    // Above an online service's tree: its login state and the Login button.
    std::unique_ptr<stuff::RepositoryNodeTreeViewHeaderComponent> remoteTreeHeader;
    std::unique_ptr<stuff::RepositoryNodeTreeViewFooterComponent> treeFooter;
    std::unique_ptr<stuff::AtomicRepositoryEditor> repositoryEditor;
    std::unique_ptr<tracks_db::AutoPlaylistContentEditor> autoPlaylistEditor;
    std::unique_ptr<tracks::TracksContentEditor> tracksEditor;
    // The other content editors, the node headers and the fallbacks the factory picks among.
    std::vector<std::unique_ptr<stuff::RepositoryNodeContentEditor>> otherEditors;
    tracks_db::HistoryContentEditor* historyEditor = nullptr;
    std::vector<std::unique_ptr<stuff::RepositoryNodeHeaderComponent>> nodeHeaders;
    std::unique_ptr<stuff::RepositoryNodeTreeViewHeaderComponent> defaultTreeHeader;
    ToolDock* toolDock = nullptr;
    HistoryPlayerListener history;
    PreparePlayerListener prepare;
    core::Ref<tracks_db::Collection> currentCollection;
    std::function<bool()> collectionViewCondition;
    task::TaskManager* taskManager = nullptr;

    JUCE_DECLARE_NON_COPYABLE (CollectionComponent)
};

} // namespace vmod
