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
    family, instance 1, without controls of its own. A process-wide singleton. */
class TracksRackBrowsableContainer : public control::Controlled
{
public:
    static TracksRackBrowsableContainer* getInstance();
    static void deleteInstance();

    TracksRackBrowsableContainer();
};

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
