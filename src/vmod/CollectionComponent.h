#pragma once

#include "control/LegacyDevice.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/AutoPlayController.h"
#include "vmod/Player.h"
#include "vice/Browsable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vmod
{

/** The information pane that the tool dock opens beside the collection. So far an empty
    component. */
class InfoPane : public juce::Component
{
public:
    InfoPane();
};

/** The tool dock's button of the information pane (tool id 385): each click shows or hides the
    pane. The pane is not owned. */
class InfoToolButton : public juce::ToggleButton
{
public:
    static constexpr int toolId = 385;

    explicit InfoToolButton (InfoPane& paneToToggle);

    void clicked() override;

private:
    InfoPane& pane;
};

/** The base of the tool dock beside the collection: it holds the information pane and its
    button. Message thread. Not copyable. */
class ToolDock : public juce::Component
{
public:
    ToolDock();

    InfoPane& getInfoPane() noexcept { return infoPane; }
    InfoToolButton& getInfoButton() noexcept { return infoButton; }

    void resized() override;

private:
    InfoPane infoPane;
    InfoToolButton infoButton { infoPane };

    JUCE_DECLARE_NON_COPYABLE (ToolDock)
};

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

/** The collection panel, registered in the skin as "centerCollectionZone". So far a
    placeholder: it hosts the tool dock, keeps the collection port and the three player-side
    controllers the session desk connects to the decks, and is the "Tracks Rack" control device
    (Tracker, instance 1) for the two controls the desk publishes: 54 "AutoplayFadeTime" (the
    automatic playback's fade time in seconds) and 60 "ExpandCollapseCollection" (whether the
    collection fills the window). Message thread. Not copyable. */
class CollectionComponent : public juce::Component, public control::LegacyDevice
{
public:
    static constexpr std::uint8_t trackerFamily = 4;
    static constexpr std::uint8_t autoplayFadeTime = 54;
    static constexpr std::uint8_t expandCollapseCollection = 60;
    static constexpr std::uint8_t selectionChanged = 61;

    CollectionComponent();
    ~CollectionComponent() override;

    /** Hosts the dock (not owned; null removes it). */
    void setToolDock (ToolDock* dock);
    ToolDock* getToolDock() const noexcept { return toolDock; }

    CollectionInputPort& getCollectionPort() noexcept { return collectionPort; }
    /** Null while it is made and after the module shutdown. */
    AutoPlayController* getAutoPlayController() noexcept { return AutoPlayController::getInstance(); }
    HistoryPlayerListener& getHistoryListener() noexcept { return history; }
    PreparePlayerListener& getPrepareListener() noexcept { return prepare; }

    void setFadeTimeSeconds (int seconds) noexcept { fadeTimeSeconds = seconds; }
    void setCollectionView (bool collectionView) noexcept { collectionShown = collectionView; }

    int getNumControls() const override { return 3; }
    bool getControlDescription (int index, control::ControlDescription& description) const override;
    bool performAction (const control::ControlCommand&, const control::Modifiers&) override { return false; }

    void resized() override;

protected:
    bool getControlValue (std::uint8_t control, control::ControlValue& value) const override;
    bool describeControl (const control::ControlAddress& address, control::ControlDescription& description) const override;

private:
    ToolDock* toolDock = nullptr;
    CollectionInputPort collectionPort;
    HistoryPlayerListener history;
    PreparePlayerListener prepare;
    int fadeTimeSeconds = 7;
    bool collectionShown = false;

    JUCE_DECLARE_NON_COPYABLE (CollectionComponent)
};

} // namespace vmod
