#pragma once

#include "control/LegacyDevice.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/AutoPlayController.h"
#include "vmod/Player.h"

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

/** The tracks rack's link in the chain of controllable objects: a controllable of the Tracker
    family, instance 1 ("Tracks Rack"), and the container of the browsables that controllers
    step through. A process-wide singleton; message thread only.

    Until the browsables are built it holds the least of them: the controls 6
    "ChangeActiveBrowsable", 7 "BrowseActiveBrowsable", 10 "PerformActionCOnActiveBrowsable"
    and 58 "AddToPrepare" note the actions they receive ("BrowseActiveBrowsable AddInteger(2)"),
    and the visible rows and artwork are the ones set with setRows and setArtwork. */
class TracksRackBrowsableContainer : public control::Controlled
{
public:
    static constexpr std::uint8_t changeActiveBrowsable = 6, browseActiveBrowsable = 7, performActionCOnActiveBrowsable = 10,
                                  addToPrepare = 58, selectionChanged = 61;

    struct Row
    {
        juce::String text;
        int flags = 0;
        int indent = 0;
    };

    static TracksRackBrowsableContainer* getInstance();
    static void deleteInstance();

    TracksRackBrowsableContainer();

    /** Fills at most `rows.size()` rows with the active browsable's visible rows and sets the
        selected row (negative when none is selected); with no active browsable the list is
        emptied. */
    void getVisibleRows (std::vector<Row>& rows, int& selectedRow, bool window) const;
    /** The artwork of the selected row; a null image when it has none. */
    juce::Image getSelectedArtwork() const;

    /** The active browsable's rows and selection (no rows: no active browsable). */
    void setRows (std::vector<Row> rows, int selectedRow);
    void setArtwork (const juce::Image& image) { artwork = image; }
    /** Publishes "SelectionChanged" through the control centre, if there is one. */
    void publishSelectionChanged();

    /** The actions the controls received, oldest first. */
    const juce::StringArray& getReceived() const noexcept { return received; }
    void clearReceived() { received.clear(); }

    bool performAction (const control::ControlCommand& command, const control::Modifiers& modifierState) override;

    // The controls' value ends; the actions themselves are noted by performAction.
    void ignoreValue (int) {}
    int readNothing() const { return 0; }
    void ignoreTrigger() {}
    int getSelectedRow() const { return selected; }

private:
    std::vector<Row> visibleRows;
    int selected = -1;
    juce::Image artwork;
    juce::StringArray received;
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

    int getNumControls() const override { return 2; }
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
