#pragma once

#include "pipes/ConnectionPort.h"
#include "pipes/Input.h"
#include "pipes/Ports.h"
#include "stuff/RowListener.h"
#include "tracks/Track.h"
#include "vmod/DeckAnimations.h"
#include "vmod/Player.h"
#include "vice/ComponentStack.h"
#include "lube/ComponentBlinker.h"
#include "lube/ImageComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace vmod
{

using ImagePort = pipes::Input<pipes::ConnectionPort<juce::Image>>;
using TrackPort = pipes::RefConnectionPort<core::Ref<tracks::Track>>;

/** The artwork of a deck, filling its component. Message thread. */
class FullArtworkComponent : public juce::Component, private pipes::ConnectionPortBaseListener
{
public:
    /** keepProportions draws the image whole, centred; otherwise it fills the component. */
    explicit FullArtworkComponent (bool keepProportions);
    ~FullArtworkComponent() override;

    void paint (juce::Graphics& g) override;

    ImagePort image;

private:
    void portChanged (pipes::ConnectionPortBase*) override { repaint(); }

    bool keepProportions;

    JUCE_DECLARE_NON_COPYABLE (FullArtworkComponent)
};

/** The artwork cut to a record's disk: the largest disk centred in the component. Turned by
    its angle input in steps of 3.6 degrees (100 steps per turn) when it is the rotating disk;
    the static disk keeps an angle of 0. Message thread. */
class DiskComponent : public juce::Component, private pipes::ConnectionPortBaseListener
{
public:
    DiskComponent();
    ~DiskComponent() override;

    void paint (juce::Graphics& g) override;

    ImagePort image;
    /** Degrees. */
    pipes::Input<pipes::FloatPort> angle;

private:
    void portChanged (pipes::ConnectionPortBase*) override { repaint(); }

    JUCE_DECLARE_NON_COPYABLE (DiskComponent)
};

/** The marker line that turns with the control record, in the rectangle getNeedleRectangle
    gives for the component's size, turned about the centre by its angle input and drawn in its
    colour. Message thread. */
class NeedleComponent : public juce::Component, private pipes::ConnectionPortBaseListener
{
public:
    NeedleComponent();
    ~NeedleComponent() override;

    void paint (juce::Graphics& g) override;

    /** Degrees. */
    pipes::Input<pipes::FloatPort> angle;
    pipes::Input<pipes::ColourPort> colour;

private:
    void portChanged (pipes::ConnectionPortBase*) override { repaint(); }

    JUCE_DECLARE_NON_COPYABLE (NeedleComponent)
};

/** The layers of a deck animation, stacked; the animation id on the stack's input hides the
    layers whose bit is set. In child order: 0 the artwork (in blinker 1), 1 the static disk (in
    blinker 2), 2 the rotating disk (in blinker 3; no view shows it), then the needle, which
    becomes layer 4 once a phase meter display is handed over and takes layer 3. The three
    blinkers share one switch and colour and blink with a period of 1000 ms. Message thread.
    Reference counted (a filter): hold it in a core::Ref or as an owned child. */
class SingleDeckAnimationComponent : public vice::ComponentStack
{
public:
    static constexpr int blinkPeriodMs = 1000;

    SingleDeckAnimationComponent();
    ~SingleDeckAnimationComponent() override;

    /** Makes the display layer 3, in front of the disks and behind the needle; a second display
        replaces the first, null removes it. Not owned: its owner also hands it to the audio
        side's meter feed, so it outlives this stack or leaves it when it goes. */
    void setPhaseMeterDisplay (juce::Component* display);
    juce::Component* getPhaseMeterDisplay() const noexcept { return phaseMeterDisplay.getComponent(); }

    /** The layer's component (its blinker for the first three); null past the last layer. */
    juce::Component* getLayer (int index) const noexcept { return getChildComponent (index); }
    NeedleComponent& getNeedle() noexcept { return needle; }
    /** The last of the three blinkers: the one a browse indicator blinks with. */
    lube::ComponentBlinker& getLastBlinker() noexcept { return blinkers[2]; }

    ImagePort artwork;
    /** Degrees, the disk's and the needle's. */
    pipes::Input<pipes::FloatPort> angle;
    pipes::Input<pipes::BoolPort> blinking;
    pipes::Input<pipes::ColourPort> colour;

    void portChanged (pipes::ConnectionPortBase* port) override;

private:
    FullArtworkComponent artworkView { true };
    DiskComponent staticDisk, rotatingDisk;
    std::array<lube::ComponentBlinker, 3> blinkers;
    NeedleComponent needle;
    juce::Component::SafePointer<juce::Component> phaseMeterDisplay;

    JUCE_DECLARE_NON_COPYABLE (SingleDeckAnimationComponent)
};

/** What a deck shows while its timecode record browses the collection: a stack of records,
    with an arrow up or down while the record moves the selection (the direction input). It
    blinks with the switch and colour of the animation's last blinker (followBlinker). The up and
    down icons take the size of the view (iconSize), the idle icon keeps 100 x 100. Message
    thread. Not copyable. */
class BrowsingDeckComponent : public lube::ComponentBlinker
{
public:
    enum class Icon { idle, up, down };

    BrowsingDeckComponent();
    ~BrowsingDeckComponent() override;

    /** Blinks when and in the colour the given blinker does, with its period. */
    void followBlinker (lube::ComponentBlinker& leader);

    /** The 90 x 90 pictures of the three states, drawn once and kept. */
    static juce::Image getIcon (Icon which);

    lube::ImageComponent& getPicture() noexcept { return picture; }
    BrowsingDeckImageSwitcher& getSwitcher() noexcept { return *switcher; }

    /** Shorthands to the switcher's direction and the up and down icons' size. */
    pipes::Input<pipes::FloatPort>& direction() noexcept { return switcher->direction; }
    pipes::Input<pipes::IntPairPort>& iconSize() noexcept { return upIcon->size; }

private:
    lube::ImageComponent picture;
    core::Ref<BrowsingDeckImageSwitcher> switcher;
    core::Ref<lube::ImageResizer> idleIcon, upIcon, downIcon;

    JUCE_DECLARE_NON_COPYABLE (BrowsingDeckComponent)
};

/** The animation of a timecode-controlled deck: the loaded track's artwork, or a record's
    label, turned by the control record, in one of six views (the layers of a
    SingleDeckAnimationComponent), and, while the record browses the collection, the browse
    indicator in its place. A click steps through the views. Message thread. Not copyable. */
class DeckComponent : public juce::Component, private pipes::ConnectionPortBaseListener
{
public:
    /** The views' ids by name (AnimationViews): an unknown name is id 0, an unknown id the
        empty name. */
    static int getViewId (const juce::String& viewName);
    static juce::String getViewName (int viewId);

    DeckComponent();
    ~DeckComponent() override;

    /** The phase meter the "Phased" views show; not owned, null for none. */
    void setPhaseMeterDisplay (juce::Component* display) { animation->setPhaseMeterDisplay (display); }
    juce::Component* getPhaseMeterDisplay() const noexcept { return animation->getPhaseMeterDisplay(); }

    SingleDeckAnimationComponent& getAnimation() noexcept { return *animation; }
    BrowsingDeckComponent& getBrowseIndicator() noexcept { return browsing; }

    void resized() override;
    /** The left button steps to the next view, the right one to the previous; a needle view
        is offered only while external control is on and the timecode signal runs. */
    void mouseDown (const juce::MouseEvent& event) override;

    // Ports, in declaration order.
    ImagePort artwork;
    pipes::Input<pipes::ColourPort> colour;
    /** The view shown, an id of AnimationViews ("fullArtwork" at first); the view writes it
        when the user picks another. */
    pipes::IntPort viewId;
    pipes::Input<pipes::BoolPort> externalControl;
    /** Degrees. */
    pipes::Input<pipes::FloatPort> rotation;
    pipes::Input<pipes::FloatPort> secondFloat;
    pipes::Input<pipes::BoolPort> firstFlag;
    pipes::Input<pipes::FloatPort> thirdFloat;
    pipes::Input<pipes::BoolPort> secondFlag;
    /** Non-zero while the timecode signal drives the deck. */
    pipes::Input<pipes::IntPort> runState;
    /** True while the record browses the collection: the indicator replaces the animation. */
    pipes::Input<pipes::BoolPort> browse;
    /** The browsing direction: 0 idle, above 0 up, below 0 down. */
    pipes::Input<pipes::FloatPort> browseDirection;

private:
    void portChanged (pipes::ConnectionPortBase* port) override;
    std::array<pipes::ConnectionPortBase*, 7> listenedPorts();
    void publishViewId();

    core::Ref<DeckAnimationIds> ids;
    core::Ref<SingleDeckAnimationComponent> animation;
    BrowsingDeckComponent browsing;

    JUCE_DECLARE_NON_COPYABLE (DeckComponent)
};

/** Follows a collection-side player and puts its current track on its output, on every load
    and unload. Message thread. Not copyable. */
class PlayerTrackListener : private pipes::ConnectionPortBaseListener, private PlayerListener
{
public:
    PlayerTrackListener();
    ~PlayerTrackListener() override;

    PlayerPort player;
    TrackPort track;

private:
    void portChanged (pipes::ConnectionPortBase* port) override;
    void trackLoaded (Player*, PlayerController*, tracks::Track*) override { publishTrack(); }
    void trackUnloaded (Player*, PlayerController*, tracks::Track*) override { publishTrack(); }
    void publishTrack();

    core::Ref<Player> followed;

    JUCE_DECLARE_NON_COPYABLE (PlayerTrackListener)
};

/** Follows a track and puts its artwork on its output, again whenever the track's artwork
    (property 27) or artwork status (28) changes. Without a track or an artwork it shows the
    collection look's placeholder cover while the program's default look is the collection's;
    under another look the picture stays as it was. Message thread. Not copyable. */
class TrackArtworkListener : private pipes::ConnectionPortBaseListener, private stuff::RowListener
{
public:
    TrackArtworkListener();
    ~TrackArtworkListener() override;

    pipes::Input<TrackPort> track;
    pipes::ConnectionPort<juce::Image> artwork;

    /** How many times the picture was worked out. */
    int getRefreshCount() const noexcept { return refreshes; }

private:
    void portChanged (pipes::ConnectionPortBase* port) override;
    void rowPropertyChanged (stuff::Row* row, lube::Id property, const lube::Value& value) override;
    void refresh();

    core::Ref<tracks::Track> followed;
    int refreshes = 0;

    JUCE_DECLARE_NON_COPYABLE (TrackArtworkListener)
};

} // namespace vmod
